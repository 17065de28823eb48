#!/bin/sh
# tarnwick-cli egdb resolve over the 2 to 4 piece set the build writes, and
# analyse --aux with a folder that holds no distance database.
# Usage: egdb_resolve_cli_test.sh <tarnwick-cli> <database folder> <solved values folder> <distance-to-win folder>
cli=$1
db=$2
values=$3
dtw=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Black must capture; every capture leads into the database: a loss.
"$cli" egdb resolve "$db" "B:W28,K47:B23,K5" >"$work/resolve.txt" || fail "egdb resolve: exit status $?"
grep -q "^B:W28,K47:B23,K5: [123] (\(win\|loss\|draw\)), nodes [0-9]*, deepest ply 0, time " "$work/resolve.txt" ||
    fail "egdb resolve line: $(cat "$work/resolve.txt")"
expected=$("$cli" egdb value "$values" "B:W28,K47:B23,K5" | head -1 | sed 's/.*: \([a-z]*\).*/\1/')
grep -q "($expected)" "$work/resolve.txt" || fail "egdb resolve value against the solver's ($expected): $(cat "$work/resolve.txt")"

# A node limit ends a large tree: the line naming the position, then 0.
fen="W:W12,23,K27,47,K49:B2,8,K35,43,K50"
"$cli" egdb resolve "$db" "$fen" --nodes 1000 >"$work/limit.txt" || fail "egdb resolve --nodes: exit status $?"
grep -q "^wld lookup max node count or time limit exceeded, nodes 1000, time [0-9.]* sec, (not an error): $fen$" \
    "$work/limit.txt" || fail "egdb resolve limit line: $(cat "$work/limit.txt")"
grep -q "^$fen: 0 (unknown), nodes 1000," "$work/limit.txt" || fail "egdb resolve limit value: $(cat "$work/limit.txt")"

# Bad input: exit status 2 and one line on stderr.
"$cli" egdb resolve "$work/nothing" "$fen" >/dev/null 2>"$work/err.txt"
[ $? -eq 2 ] || fail "egdb resolve without a database: exit status not 2"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "egdb resolve without a database: $(cat "$work/err.txt")"
"$cli" egdb resolve "$db" "W:W51:B1" >/dev/null 2>"$work/err.txt"
[ $? -eq 2 ] || fail "egdb resolve of a bad FEN: exit status not 2"
# A distance database holds distances, not win/loss/draw values: refused,
# never read as values.
"$cli" egdb resolve "$dtw" "B:W40,K46:BK10,K15" >"$work/out.txt" 2>"$work/err.txt"
[ $? -eq 2 ] || fail "egdb resolve over a distance database: exit status not 2: $(cat "$work/out.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "egdb resolve over a distance database: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "egdb resolve over a distance database printed a value: $(cat "$work/out.txt")"

# A folder without a distance database: the engine searches as before.
"$cli" analyse --egdb "$db" --aux "$work/nothing" --depth 3 "B:W40,K46:BK10,K15" >"$work/analyse.txt" ||
    fail "analyse --aux: exit status $?"
grep -q "^bestmove " "$work/analyse.txt" || fail "analyse --aux: $(cat "$work/analyse.txt")"
grep -q "wins in" "$work/analyse.txt" && fail "analyse --aux without a distance database: $(cat "$work/analyse.txt")"

[ "$failures" -eq 0 ] && echo "egdb resolve CLI: all passed"
exit "$failures"
