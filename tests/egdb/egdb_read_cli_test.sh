#!/bin/sh
# tarnwick-cli egdb info, probe and verify over the 2 to 4 piece set the
# build writes, and analyse --egdb.
# Usage: egdb_read_cli_test.sh <tarnwick-cli> <database folder>
cli=$1
db=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cli" egdb info "$db" >"$work/info.txt" || fail "egdb info: exit status $?"
grep -q "kind 4 (WldIdx1), 4 pieces$" "$work/info.txt" || fail "egdb info kind: $(head -1 "$work/info.txt")"
grep -q "^db4 .* 41971200 positions" "$work/info.txt" || fail "egdb info db4: $(cat "$work/info.txt")"
grep -q "^total: 42786345 positions" "$work/info.txt" || fail "egdb info total: $(tail -1 "$work/info.txt")"

"$cli" egdb probe "$db" "W:W35,45:BK6,28" >"$work/probe.txt" || fail "egdb probe: exit status $?"
grep -q "^W:W35,45:BK6,28: 2 (loss)$" "$work/probe.txt" || fail "egdb probe value: $(cat "$work/probe.txt")"
grep -q "^lru cache hits 0, lru cache loads 0, autoload hits 1, valid returns 100.0%, avg ht len 0.00$" \
    "$work/probe.txt" || fail "egdb probe statistics: $(cat "$work/probe.txt")"

"$cli" egdb verify "$db" >"$work/verify.txt" || fail "egdb verify: exit status $?"
[ "$(grep -c '  OK$' "$work/verify.txt")" -eq 6 ] || fail "egdb verify lines: $(cat "$work/verify.txt")"
[ "$(tail -1 "$work/verify.txt")" = "No errors" ] || fail "egdb verify end: $(tail -1 "$work/verify.txt")"

# One changed byte: that file fails and the exit status is 1.
cp -r "$db" "$work/db"
printf 'Z' | dd of="$work/db/db4.cpr1" bs=1 seek=5000 conv=notrunc 2>/dev/null
"$cli" egdb verify "$work/db" >"$work/verify2.txt"
[ $? -eq 1 ] || fail "egdb verify of a changed set: exit status not 1"
grep -q "db4.cpr1  CRC failed$" "$work/verify2.txt" || fail "egdb verify changed line: $(cat "$work/verify2.txt")"
[ "$(tail -1 "$work/verify2.txt")" = "1 errors" ] || fail "egdb verify changed end: $(tail -1 "$work/verify2.txt")"

# No database: exit status 2 and one line on stderr.
for sub in info verify; do
    "$cli" egdb $sub "$work/nothing" >/dev/null 2>"$work/err.txt"
    [ $? -eq 2 ] || fail "egdb $sub without a database: exit status not 2"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "egdb $sub without a database: $(cat "$work/err.txt")"
done

# analyse with the database finds the win a shallow search alone does not.
"$cli" analyse --depth 3 --egdb "$db" "B:W40,K46:BK10,K15" >"$work/analyse.txt" || fail "analyse --egdb"
score=$(tail -1 "$work/analyse.txt" | sed 's/.* score //')
[ "$score" -ge 2000 ] 2>/dev/null || fail "analyse --egdb score: $(tail -1 "$work/analyse.txt")"

[ $failures -eq 0 ] && echo "egdb read commands: all passed"
exit $failures
