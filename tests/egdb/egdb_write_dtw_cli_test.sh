#!/bin/sh
# tarnwick-cli egdb write --dtw: the files of a set, the same bytes from the
# same values whatever the threads, the CRC rows, and bad input.
# Usage: egdb_write_dtw_cli_test.sh <tarnwick-cli> <folder of the 2 to 4 piece values>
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
"$cli" egdb write --dtw --from "$work/values" --out "$work/one" --jobs 1 >"$work/one.txt" 2>&1 || fail "write: $(cat "$work/one.txt")"
grep -q "^3 pieces: 815145 positions" "$work/one.txt" || fail "summary line: $(cat "$work/one.txt")"
grep -q '{3, "db3.idx_dtw", 5, 0x' "$work/one.txt" || fail "no detection row: $(cat "$work/one.txt")"
grep -q '{"db2.cpr_dtw", 0x' "$work/one.txt" || fail "no known-CRC row: $(cat "$work/one.txt")"
[ "$(ls "$work/one" | tr '\n' ' ')" = "db2.cpr_dtw db2.idx_dtw db3.cpr_dtw db3.idx_dtw " ] || fail "files: $(ls "$work/one")"
for f in "$work"/one/*.cpr_dtw; do
    [ $(($(wc -c <"$f") % 4096)) -eq 0 ] || fail "$f is not whole 4096-byte blocks"
done

# Deterministic, whatever the number of threads.
"$cli" egdb write --dtw --from "$work/values" --out "$work/two" --jobs 2 >"$work/two.txt" 2>&1 || fail "second write"
for f in db2.idx_dtw db2.cpr_dtw db3.idx_dtw db3.cpr_dtw; do
    cmp -s "$work/one/$f" "$work/two/$f" || fail "$f differs between two writes"
done
grep -v ' s$' "$work/one.txt" >"$work/one.rows" && grep -v ' s$' "$work/two.txt" >"$work/two.rows"
cmp -s "$work/one.rows" "$work/two.rows" || fail "CRC rows differ between two writes"

# --resume keeps the whole pairs with the same summary and rows as a full
# write; a rewrite over an older set that fails after the data file leaves
# no pair that a resume would keep.
cp "$work/two/db2.idx_dtw" "$work/two/db3.idx_dtw" && mkdir "$work/two/db3.idx_dtw.part"
"$cli" egdb write --dtw --from "$work/values" --out "$work/two" --jobs 2 >"$work/failed.txt" 2>&1 && fail "write with an unwritable index file succeeded"
rmdir "$work/two/db3.idx_dtw.part"
"$cli" egdb write --dtw --from "$work/values" --out "$work/two" --jobs 2 --resume >"$work/resume.txt" 2>&1 || fail "resume: $(cat "$work/resume.txt")"
grep -q "^db2: .* kept$" "$work/resume.txt" || fail "db2 not kept: $(cat "$work/resume.txt")"
grep -q "^db3: .* s$" "$work/resume.txt" || fail "db3 kept after a failed write: $(cat "$work/resume.txt")"
for f in db2.idx_dtw db2.cpr_dtw db3.idx_dtw db3.cpr_dtw; do
    cmp -s "$work/one/$f" "$work/two/$f" || fail "$f differs after resuming"
done
grep -v ' s$' "$work/resume.txt" | grep -v ' kept$' >"$work/resume.rows"
cmp -s "$work/one.rows" "$work/resume.rows" || fail "summary or CRC rows differ after resuming: $(cat "$work/resume.txt")"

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
bad_input "write with a missing file" "$cli" egdb write --dtw --from "$work/values" --out "$work/missing" --pieces 3
grep -q "1110w.raw" "$work/err.txt" || fail "missing file not named: $(cat "$work/err.txt")"
[ -e "$work/missing" ] && fail "files were written for a set with a missing slice"
head -c 1000 "$values/1110w.raw" >"$work/values/1110w.raw"
bad_input "write of a truncated file" "$cli" egdb write --dtw --from "$work/values" --out "$work/short" --pieces 3
grep -q "1110w.raw" "$work/err.txt" || fail "truncated file not named: $(cat "$work/err.txt")"
ls "$work/short" 2>/dev/null | grep -q 'db3' && fail "a file of 3 pieces was written from a truncated file"

if [ $failures -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "egdb write --dtw: all passed"
