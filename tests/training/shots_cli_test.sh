#!/bin/sh
# tarnwick-cli shots on a two-line table with small budgets, and its refusals.
# Usage: shots_cli_test.sh <tarnwick-cli>
cli=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >table.txt <<'TABLE'
# two shots
W:W27,28,32,33,34,37,38,39,40,41,42,43:B2,4,8,9,10,13,14,17,18,19,20,23,24 | 27-22 | one man for three and a king
W:W33,34:B7,25 | 33-28 | the only winning move
TABLE
"$cli" shots --file table.txt --times 0.05 --nodes 5000,20000 >out.txt 2>err.txt || fail "shots exited $?: $(cat err.txt)"
[ "$(grep -c '^ *[12] line [0-9]* *key ' out.txt)" -eq 2 ] || fail "one line per position: $(cat out.txt)"
grep -q '^shots: 2 positions' out.txt || fail "no summary: $(cat out.txt)"
for budget in '0.05s' '5k nodes' '20k nodes'; do
    grep -q "^solved within $budget: [0-2] of 2\$" out.txt || fail "no count within $budget: $(cat out.txt)"
done

# A faulty line refuses the whole table and names the line; nothing is searched.
printf 'W:W33,34:B7,25 | 33-27 | not a move\n' >bad.txt
"$cli" shots --file bad.txt --nodes 1000 >out.txt 2>err.txt
[ $? -eq 2 ] || fail "a faulty table should exit 2"
grep -q 'line 1: no legal move 33-27' err.txt || fail "the fault is not named: $(cat err.txt)"
[ -s out.txt ] && fail "searched a faulty table: $(cat out.txt)"

"$cli" shots --file missing.txt >/dev/null 2>err.txt
[ $? -eq 2 ] || fail "a missing table should exit 2"
grep -q 'cannot open missing.txt' err.txt || fail "the missing file is not named: $(cat err.txt)"

[ $failures -eq 0 ] && echo "shots cli: all checks passed"
exit $failures
