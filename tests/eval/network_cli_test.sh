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
"$cli" bench --depth 2 --eval network >"$work/out" 2>&1
[ $? -eq 2 ] || fail "bench --eval network without a file did not exit 2"
exit 0
