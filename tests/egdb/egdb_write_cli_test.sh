#!/bin/sh
# tarnwick-cli egdb write: the same bytes from the same values, the piece
# count found in the folder, and bad input.
# Usage: egdb_write_cli_test.sh <tarnwick-cli> <folder of the 2 to 4 piece values>
cli=$1
values=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder with the 2 and 3 piece values only: the set written is 2 to 3.
mkdir "$work/values" || exit 1
for f in "$values"/????[bw].raw; do
    name=$(basename "$f")
    pieces=$(( $(echo "$name" | cut -c1) + $(echo "$name" | cut -c2) + $(echo "$name" | cut -c3) + $(echo "$name" | cut -c4) ))
    [ "$pieces" -le 3 ] && cp "$f" "$work/values/"
done
"$cli" egdb write --from "$work/values" --out "$work/one" --jobs 1 >"$work/one.txt" 2>&1 || fail "write: $(cat "$work/one.txt")"
grep -q "^3 pieces: 815145 positions" "$work/one.txt" || fail "summary line: $(cat "$work/one.txt")"
grep -q '{3, "db3.idx1", 4, 0x' "$work/one.txt" || fail "no detection row: $(cat "$work/one.txt")"
grep -q '{"db2.cpr1", 0x' "$work/one.txt" || fail "no known-CRC row: $(cat "$work/one.txt")"
[ "$(ls "$work/one" | tr '\n' ' ')" = "db2.cpr1 db2.idx1 db3.cpr1 db3.idx1 " ] || fail "files: $(ls "$work/one")"

# Deterministic, whatever the number of threads.
"$cli" egdb write --from "$work/values" --out "$work/two" --jobs 2 >"$work/two.txt" 2>&1 || fail "second write"
for f in db2.idx1 db2.cpr1 db3.idx1 db3.cpr1; do
    cmp -s "$work/one/$f" "$work/two/$f" || fail "$f differs between two writes"
done
grep -v ' s$' "$work/one.txt" >"$work/one.rows" && grep -v ' s$' "$work/two.txt" >"$work/two.rows"
cmp -s "$work/one.rows" "$work/two.rows" || fail "CRC rows differ between two writes"

# Bad input: exit status 2, one line on stderr naming the file; nothing written.
bad_input() {
    what=$1
    shift
    "$@" >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ $status -eq 2 ] || fail "$what: exit status $status, not 2"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "$what: not one line on stderr: $(cat "$work/err.txt")"
}
rm "$work/values/1110w.raw"
bad_input "write with a missing file" "$cli" egdb write --from "$work/values" --out "$work/missing" --pieces 3
grep -q "1110w.raw" "$work/err.txt" || fail "missing file not named: $(cat "$work/err.txt")"
[ -e "$work/missing" ] && fail "files were written for a set with a missing slice"
head -c 1000 "$values/1110w.raw" >"$work/values/1110w.raw"
bad_input "write of a truncated file" "$cli" egdb write --from "$work/values" --out "$work/short" --pieces 3
grep -q "1110w.raw" "$work/err.txt" || fail "truncated file not named: $(cat "$work/err.txt")"
bad_input "write from a folder without values" "$cli" egdb write --from "$work/nothing" --out "$work/none"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "egdb write: all passed"
