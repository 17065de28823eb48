#!/bin/bash
# analyse-game and analyse-pdn print the analysis file, which holds the
# analysed games with one comment per searched position.
set -u
cli="$1"
pdn="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" analysis-cli

# Game 2 has five moves: six searched positions.
timeout 60 "$cli" analyse-game "$pdn" --game 2 --time 0.02 --hash 8 >"$work/out" 2>&1 || fail "analyse-game failed"
file=$(sed -n 's/^file: //p' "$work/out")
[ -f "$file" ] || fail "no analysis file printed"
[ "$(grep -c '^\[Event ' "$file")" -eq 1 ] || fail "analyse-game wrote $(grep -c '^\[Event ' "$file") games"
[ "$(grep -o '{' "$file" | wc -l)" -eq 6 ] || fail "analyse-game wrote $(grep -o '{' "$file" | wc -l) comments"

timeout 60 "$cli" analyse-pdn "$pdn" --time 0.02 --hash 8 --allscores >"$work/out" 2>&1 || fail "analyse-pdn failed"
file=$(sed -n 's/^file: //p' "$work/out")
[ -f "$file" ] || fail "no analysis file printed"
[ "$(grep -c '^\[Event ' "$file")" -eq 2 ] || fail "analyse-pdn wrote $(grep -c '^\[Event ' "$file") games"
[ "$(grep -o '{' "$file" | wc -l)" -eq 11 ] || fail "analyse-pdn wrote $(grep -o '{' "$file" | wc -l) comments"

# A game number past the file's end is bad input.
timeout 60 "$cli" analyse-game "$pdn" --game 9 --time 0.02 --hash 8 >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a missing game was not reported as bad input"
echo "analysis commands: ok"
