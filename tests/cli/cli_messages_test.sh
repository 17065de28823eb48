#!/bin/bash
# Command-line mistakes: one line that says what is wrong, exit status 2,
# the user's files untouched; --version answers.
set -u
cli="$1"
src="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" cli-messages
. "$(dirname "$0")/cli_cases.sh"
mkdir -p "$work/user"
cd "$work/user" || exit 1
cp "$src/data/weights.bin" weights.bin
: >empty.pdn

expect 2 'unknown subcommand "analyze"' analyze "W:W31-50:B1-20"
expect 2 "nan is not a number from 0.001 to 3600" play --time nan
expect 2 "1e400 is not a number from 0.001 to 3600" analyse --time 1e400 "W:W31-50:B1-20"
expect 2 "no games in empty.pdn" pdn check empty.pdn
expect 2 "no text with id 5" text 5
expect 2 "the file exists (--force replaces it)" weights init
expect 2 "cannot write /missing/out.bin: no folder /missing/" selfplay --weights weights.bin --games 1 --out /missing/out.bin
expect 2 "cannot write .: is a folder" book build --out . --positions 1
echo "tarnwick book values 1: depth 9, table 64 MB, weights crc32 00000000" >journal.txt
expect 2 "journal journal.txt: it was made for another build" book build --out b.odb --positions 1 --depth 2 \
    --journal journal.txt
# Network errors say which: a name that does not resolve, a refused
# connection, an address that cannot be listened on (at once).
expect 1 'cannot resolve "no.such.host.invalid"' dxp --connect no.such.host.invalid --ballots 2 --initial 1 --increment 0
expect 1 "cannot connect to 127.0.0.1 port 1: Connection refused" dxp --connect 127.0.0.1 --port 1 --ballots 2 \
    --initial 1 --increment 0
expect 1 "cannot listen on 192.0.2.1 port 0" dxp --listen --bind 192.0.2.1 --port 0
expect 2 "dxp: cannot read none.pdn: no such file" dxp --connect 127.0.0.1 --start-file none.pdn --initial 1 \
    --increment 0
# A command whose data does not fit in memory says so instead of aborting.
printf 'TWTRAIN1' >big.bin && truncate -s $((8 + 30 * 10000000)) big.bin
(ulimit -v 300000 && expect 1 "tarnwick-cli train: not enough memory" train --data big.bin --out out.bin
 exit "$failures") || failures=$((failures + 1))
rm big.bin
expect 0 "" --version
grep -qx "tarnwick-cli [0-9.]*" "$work/out" || { echo "FAIL: --version printed $(cat "$work/out")"; failures=$((failures + 1)); }
finish "messages"
