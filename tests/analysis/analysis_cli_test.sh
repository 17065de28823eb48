#!/bin/bash
# analyse-game and analyse-pdn print the analysis file, which holds the
# analysed games with one comment per searched position and the game
# report's two summary lines; the file reads back with its move marks.
set -u
cli="$1"
pdn="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" analysis-cli

# Game 2 has five moves: six searched positions and two summary lines.
timeout 60 "$cli" analyse-game "$pdn" --game 2 --time 0.02 --hash 8 >"$work/out" 2>&1 || fail "analyse-game failed"
file=$(sed -n 's/^file: //p' "$work/out")
[ -f "$file" ] || fail "no analysis file printed"
[ "$(grep -c '^\[Event ' "$file")" -eq 1 ] || fail "analyse-game wrote $(grep -c '^\[Event ' "$file") games"
[ "$(grep -o '{' "$file" | wc -l)" -eq 8 ] || fail "analyse-game wrote $(grep -o '{' "$file" | wc -l) comments"
[ "$(grep -c '^ *{White: ' "$file")" -eq 1 ] || fail "analyse-game wrote no summary line for White"

timeout 60 "$cli" analyse-pdn "$pdn" --time 0.02 --hash 8 --allscores >"$work/out" 2>&1 || fail "analyse-pdn failed"
file=$(sed -n 's/^file: //p' "$work/out")
[ -f "$file" ] || fail "no analysis file printed"
[ "$(grep -c '^\[Event ' "$file")" -eq 2 ] || fail "analyse-pdn wrote $(grep -c '^\[Event ' "$file") games"
[ "$(grep -o '{' "$file" | wc -l)" -eq 15 ] || fail "analyse-pdn wrote $(grep -o '{' "$file" | wc -l) comments"
"$cli" pdn check "$file" >"$work/check" 2>&1 || fail "the analysis file does not read back: $(cat "$work/check")"
grep -q '^pdn: 2 games, ' "$work/check" || fail "pdn check read: $(cat "$work/check")"

# A game number past the file's end is bad input.
timeout 60 "$cli" analyse-game "$pdn" --game 9 --time 0.02 --hash 8 >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a missing game was not reported as bad input"
echo "analysis commands: ok"
