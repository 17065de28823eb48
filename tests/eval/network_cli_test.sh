#!/bin/bash
# tarnwick-cli network init and bench --eval network: an untrained network
# file written and searched with; files that cannot be used refused with one
# line naming them and exit status 2.
# Usage: network_cli_test.sh <tarnwick-cli>
set -u
cli="$1"
. "$(dirname "$0")/../cli_scratch_home.sh" network-cli
cd "$work" || exit 1

"$cli" network init --seed 5 --out net.twn >"$work/out" 2>&1 || fail "network init failed"
"$cli" network init --seed 5 --out net.twn >"$work/out" 2>&1 && fail "network init replaced a file without --force"
"$cli" network init --seed 5 --out again.twn --force >"$work/out" 2>&1 || fail "network init --force failed"
cmp -s net.twn again.twn || fail "the same seed wrote different files"

"$cli" bench --depth 4 --eval network --network net.twn >"$work/out" 2>&1 || fail "bench with a network failed"
grep -q '^bench: [0-9]* nodes' "$work/out" || fail "bench with a network printed no total"
"$cli" bench --depth 4 >"$work/pattern" 2>&1 || fail "bench failed"
[ "$(grep '^bench:' "$work/out" | cut -d' ' -f2)" != "$(grep '^bench:' "$work/pattern" | cut -d' ' -f2)" ] ||
    fail "bench searched the same tree with the network as with the pattern evaluation"

head -c 1000 net.twn >short.twn
cp net.twn damaged.twn && printf 'X' | dd of=damaged.twn bs=1 seek=5000 conv=notrunc 2>/dev/null
cp net.twn wide.twn && printf '\200' | dd of=wide.twn bs=1 seek=16 conv=notrunc 2>/dev/null
# file, expected reason
while read -r file reason; do
    "$cli" bench --depth 2 --eval network --network "$file" >"$work/out" 2>&1
    status=$?
    [ "$status" -eq 2 ] || fail "bench with $file exited $status, expected 2"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "bench with $file printed more than one line"
    grep -q "^bench: cannot use network $file: .*$reason" "$work/out" || fail "bench with $file: no '$reason'"
done <<'CASES'
short.twn has 1000 bytes
damaged.twn damaged
wide.twn architecture 200-384-32-4
missing.twn no such file
CASES
total() { grep '^bench:' "$1" | cut -d' ' -f2; }
"$cli" bench --depth 4 --eval network --network net.twn >"$work/named" 2>&1 || fail "bench with a network failed"
"$cli" bench --depth 4 --network net.twn >"$work/implied" 2>&1 || fail "bench --network alone failed"
[ "$(total "$work/implied")" = "$(total "$work/named")" ] || fail "--network alone did not search with that network"
"$cli" bench --depth 2 --eval pattern --network net.twn >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q '^bench: --network needs --eval network$' "$work/out" || fail "--network with --eval pattern was not refused"

# Without --network, the program's network file: the working folder's first.
# One that cannot be used leaves the pattern evaluation, with a line naming it.
cp damaged.twn network.twnet
"$cli" bench --depth 4 --eval network >"$work/out" 2>"$work/err" || fail "bench with a damaged program network failed"
grep -q "^bench: Cannot use the network file .*network.twnet (.*damaged.*): evaluating with the pattern weights$" "$work/err" ||
    fail "no fallback line: $(cat "$work/err")"
[ "$(total "$work/out")" = "$(total "$work/pattern")" ] || fail "the fallback did not search with the pattern evaluation"
cp net.twn network.twnet
"$cli" bench --depth 4 --eval network >"$work/out" 2>"$work/err" || fail "bench with the program network failed"
[ ! -s "$work/err" ] || fail "a usable program network was reported: $(cat "$work/err")"
[ "$(total "$work/out")" = "$(total "$work/implied")" ] || fail "the program network was not the one in the working folder"
exit 0
