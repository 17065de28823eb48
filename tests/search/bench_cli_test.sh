#!/bin/bash
# bench --against searches every position with both thread counts: the
# one-thread totals over two rounds are twice those of a plain one-thread run.
set -u
cli="$1"
. "$(dirname "$0")/../cli_scratch_home.sh" bench-cli

timeout 60 "$cli" bench --depth 6 --hash 8 >"$work/plain" 2>&1 || fail "bench failed"
single=$(sed -n 's/^bench: \([0-9]*\) nodes.*/\1/p' "$work/plain")
[ -n "$single" ] || fail "no total in the plain run"

timeout 60 "$cli" bench --depth 6 --hash 8 --threads 2 --against 1 --rounds 2 >"$work/out" 2>&1 || fail "comparison failed"
[ "$(grep -c '^round [12]: 1 threads .* s, 2 threads .* s, speed-up [0-9.]*$' "$work/out")" -eq 2 ] || fail "round lines"
against=$(sed -n 's/^bench 1 threads: \([0-9]*\) nodes.*/\1/p' "$work/out")
[ "$against" = "$((2 * single))" ] || fail "one-thread nodes $against, expected $((2 * single))"
grep -q '^bench 2 threads: [1-9][0-9]* nodes' "$work/out" || fail "no two-thread total"
tail -n 1 "$work/out" | grep -q '^speed-up: [0-9]*\.[0-9]*$' || fail "last line"

# --rounds means nothing without --against.
"$cli" bench --depth 2 --rounds 2 >/dev/null 2>&1 && fail "--rounds accepted alone"
exit 0
