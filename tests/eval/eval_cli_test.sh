#!/bin/sh
# tarnwick-cli eval and weights init, run from an empty folder so that the
# weights must come from beside the executable.
# Usage: eval_cli_test.sh <tarnwick-cli> <shipped weights.bin>
cli=$1
shipped=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_last <status> <last line> <args...>
expect_last() {
    want_status=$1 want_line=$2
    shift 2
    out=$("$cli" "$@" 2>stderr.txt)
    status=$?
    [ "$status" -eq "$want_status" ] || fail "$* exited $status, expected $want_status"
    last=$(printf '%s\n' "$out" | tail -n 1)
    [ "$last" = "$want_line" ] || fail "$*: last line '$last', expected '$want_line'"
}

expect_last 0 "score 0" eval "W:W31-50:B1-20"
[ -e weights.bin ] && fail "eval wrote a weights file"
# The term-by-term checks use the baseline weights in the working folder
# (the shipped file is trained and its values change with each training).
"$cli" weights init >/dev/null || fail "weights init failed"
expect_last 0 "score 104" eval "B:W50:B1,2"
expect_last 0 "score -104" eval "W:W50:B1,2"
out=$("$cli" eval "B:W50:B1,2")
printf '%s\n' "$out" | grep -qx "phase 6" || fail "phase line missing"
printf '%s\n' "$out" | grep -qx "men 1 opening 4670 endgame 5470" || fail "men term line missing"
printf '%s\n' "$out" | grep -qx "region 0 black 236196 opening 0 endgame 0 white 177147 opening 0 endgame 0" ||
    fail "region 0 line wrong"

# Bad input: one line on stderr, exit status 2.
expect_last 2 "" eval "X:W50:B1"
grep -q "cannot use the FEN \"X:W50:B1\": a FEN starts with W: or B:" stderr.txt || fail "no FEN error on stderr"
expect_last 2 "" eval "W:W1:B2"
grep -q "not a legal position" stderr.txt || fail "no illegal-position error on stderr"

# A weights file in the working folder comes first, even a broken one.
echo broken > weights.bin
expect_last 1 "" eval "W:W31-50:B1-20"
grep -q "weights.bin has 7 bytes, expected 8503076" Tarnwick.log || fail "short weights file not logged"
rm -f weights.bin Tarnwick.log

# The generator writes a whole weights file; the shipped one differs from it.
"$cli" weights init >/dev/null || fail "weights init failed"
[ "$(wc -c <weights.bin)" -eq 8503076 ] || fail "weights init wrote the wrong size"
cmp -s weights.bin "$shipped" && fail "the shipped file is still the baseline"
"$cli" weights init sub/none/w.bin >/dev/null 2>stderr.txt && fail "writing into a missing folder succeeded"
grep -q "cannot write" stderr.txt || fail "no write error on stderr"

[ "$failures" -eq 0 ] && echo "all eval CLI checks passed"
exit "$failures"
