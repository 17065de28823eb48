#!/bin/bash
# tarnwick-cli match with a sequential test, a record to go on from, and a
# node budget, in a scratch home.
# Usage: match_cli_test.sh <tarnwick-cli> <shipped weights>
cli=$1
strong=$2
. "$(dirname "$0")/../cli_scratch_home.sh" match-cli
cd "$work" || exit 1

"$cli" weights init base.bin >/dev/null || fail "weights init"
# The shipped weights against the baseline at depth 1: a player clearly
# stronger, whose test of 20 Elo ends within 30 games or so.
match() { "$cli" match --a "$strong" --b base.bin --depth 1 --sprt 0,20 "$@"; }
games_in() { echo $(($(wc -l <"$1") - 1)); }

# The test stops at its upper bound, and with the players exchanged at its
# lower one, long before --games; each game's line shows the LLR.
match --games 400 --record full.txt --progress >full.out 2>full.err || fail "match to a decision: $(cat full.err)"
tail -n 1 full.out | grep -Eq '^sprt: pairs 0: [0-9]+, 0.5: [0-9]+, 1: [0-9]+, 1.5: [0-9]+, 2: [0-9]+; llr [0-9.]+ in \[-2.94, 2.94\]; H1 accepted$' ||
    fail "stronger A: $(tail -n 1 full.out)"
played=$(games_in full.txt)
[ "$played" -lt 400 ] || fail "the test did not stop the match: $played games"
[ "$(grep -c ', llr -\{0,1\}[0-9.]* (-2.94, 2.94)$' full.err)" -eq "$played" ] || fail "progress lines: $(tail -n 2 full.err)"
"$cli" match --a base.bin --b "$strong" --depth 1 --sprt 0,20 --games 400 >weak.out 2>&1 || fail "weaker A: $(cat weak.out)"
tail -n 1 weak.out | grep -q 'H0 accepted$' || fail "weaker A: $(tail -n 1 weak.out)"

# Stopped after 4 games and started again with more, the match plays only
# the games missing and ends as the match played at once.
match --games 4 --record part.txt >part.out || fail "first 4 games"
tail -n 1 part.out | grep -q 'no decision after 4 games$' || fail "4 games: $(tail -n 1 part.out)"
match --games 400 --record part.txt --moves-out rest.txt >rest.out || fail "going on"
cmp -s full.out rest.out || fail "the match that went on ends otherwise: $(cat rest.out)"
[ "$(wc -l <rest.txt)" -eq $((played - 4)) ] || fail "going on played $(wc -l <rest.txt) games, not $((played - 4))"
[ "$(head -n 1 rest.txt | cut -d' ' -f1)" = 5 ] || fail "going on began with game $(head -n 1 rest.txt | cut -d' ' -f1)"
cmp -s full.txt part.txt || fail "the records differ"

# A last line cut off by a kill is dropped, its game played again.
head -c -7 full.txt >cut.txt
match --games 400 --record cut.txt --moves-out again.txt >cut.out || fail "record with a cut line"
cmp -s full.out cut.out || fail "the match from a cut record ends otherwise: $(cat cut.out)"
cmp -s full.txt cut.txt || fail "the cut line was not written again"
[ "$(wc -l <again.txt)" -eq 1 ] || fail "a cut line: $(wc -l <again.txt) games played again"

# The record of other settings is refused: one line naming it, status 2,
# the file left as it was.
cp full.txt other.txt
"$cli" match --a "$strong" --b base.bin --depth 2 --sprt 0,20 --games 400 --record other.txt >err.txt 2>&1
[ $? -eq 2 ] || fail "a record of other settings: status not 2"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q '^match: other.txt records a match of other settings' err.txt ||
    fail "a record of other settings: $(cat err.txt)"
cmp -s full.txt other.txt || fail "a refused record was changed"

# Two jobs finish games out of order: the record holds each game once, the
# test counts the pairs with both games in it, and a match started again
# from a decided record plays nothing.
match --games 400 --record two.txt --jobs 2 >two.out || fail "two jobs"
tail -n 1 two.out | grep -q 'H1 accepted$' || fail "two jobs: $(tail -n 1 two.out)"
[ -z "$(tail -n +2 two.txt | cut -d' ' -f2 | sort | uniq -d)" ] || fail "two jobs recorded a game twice"
pairs=$(tail -n +2 two.txt | awk '{ n[int(($2 - 1) / 2)]++ } END { for (p in n) if (n[p] == 2) c++; print c }')
counted=$(tail -n 1 two.out | sed -E 's/^sprt: pairs 0: ([0-9]+), 0.5: ([0-9]+), 1: ([0-9]+), 1.5: ([0-9]+), 2: ([0-9]+);.*/\1 + \2 + \3 + \4 + \5/')
[ "$(($counted))" -eq "$pairs" ] || fail "two jobs: $(($counted)) pairs counted, $pairs complete in the record"
match --games 400 --record two.txt --jobs 2 --moves-out none.txt >again.out || fail "a decided record"
cmp -s two.out again.out || fail "a decided record ends otherwise: $(cat again.out)"
[ ! -s none.txt ] || fail "a decided record played $(wc -l <none.txt) games"

# A node budget, for Hub engines too (each gets level nodes=N), with two
# jobs; it excludes a depth. (A small table: four engines clearing their
# default one before each game would take most of the test's time.)
"$cli" match --hub-a "$cli hub" --hub-b "$cli hub" --hub-param-a book=false --hub-param-b book=false \
    --hub-param-a hash=4 --hub-param-b hash=4 --nodes 2000 --games 2 --jobs 2 --sprt 0,5 --record hub.txt >hub.out 2>&1 || fail "Hub engines at a node budget: $(cat hub.out)"
head -n 1 hub.txt | grep -q '; nodes 2000;' || fail "Hub record settings: $(head -n 1 hub.txt)"
[ "$(games_in hub.txt)" -eq 2 ] || fail "Hub engines played $(games_in hub.txt) games"
tail -n 1 hub.out | grep -q 'no decision after 2 games$' || fail "Hub engines: $(tail -n 1 hub.out)"
"$cli" match --a base.bin --b base.bin --nodes 2000 --depth 3 --games 2 >/dev/null 2>&1
[ $? -eq 2 ] || fail "--nodes with --depth should exit 2"
for sprt in "5,0" "5" "0,x" "--alpha 0.5" "--beta 0"; do
    case $sprt in --*) args="--sprt 0,5 $sprt" ;; *) args="--sprt $sprt" ;; esac
    # shellcheck disable=SC2086
    "$cli" match --a base.bin --b base.bin --depth 1 --games 2 $args >/dev/null 2>&1
    [ $? -eq 2 ] || fail "match $args should exit 2"
done

echo "all match cli checks passed"
