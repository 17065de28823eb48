#!/bin/sh
# tarnwick-cli egdb check, value and bad input, over the values the build made.
# Usage: egdb_cli_test.sh <tarnwick-cli> <folder of the 2 to 4 piece values>
cli=$1
values=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Bad input: exit status 2 and one line on stderr.
bad_input() {
    what=$1
    shift
    "$@" >"$work/out.txt" 2>"$work/err.txt"
    status=$?
    [ $status -eq 2 ] || fail "$what: exit status $status, not 2"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "$what: not one line on stderr: $(cat "$work/err.txt")"
}

# Every stored value follows from its successors.
"$cli" egdb check "$values" >"$work/check.txt" 2>&1 || fail "egdb check: $(tail -3 "$work/check.txt")"
grep -q '^checked 41 slices: 0 inconsistencies$' "$work/check.txt" || fail "egdb check summary: $(tail -1 "$work/check.txt")"

# Only the materials asked for: here one with both sides to move.
"$cli" egdb check "$values" --material 2010 >"$work/check1.txt" 2>&1 || fail "egdb check --material: $(cat "$work/check1.txt")"
[ "$(grep -c ' inconsistencies$' "$work/check1.txt")" -eq 3 ] && grep -q '^2010 white: 42790 positions' "$work/check1.txt" ||
    fail "egdb check --material 2010: $(cat "$work/check1.txt")"

# One material at a time, each once the materials it leads to are solved,
# gives the files of the whole solve; before that it is refused, naming the
# files it misses, and writes nothing.
bad_input "solve 2010 first" "$cli" egdb solve --pieces 3 --material 2010 --out "$work/one"
grep -q "missing in $work/one: .*1110b.raw" "$work/err.txt" || fail "solve 2010 first: $(cat "$work/err.txt")"
for n in 2 3; do
    for m in $("$cli" egdb solve --pieces $n --list --out "$work/one"); do
        "$cli" egdb solve --pieces $n --material "$m" --out "$work/one" --jobs 2 >"$work/out.txt" 2>&1 || fail "solve $m: $(cat "$work/out.txt")"
    done
done
for f in "$work"/one/*.raw; do cmp -s "$f" "$values/${f##*/}" || fail "solve --material: ${f##*/} differs"; done
[ "$(ls "$work"/one | wc -l)" -eq 16 ] || fail "solve --material wrote $(ls "$work"/one)"
bad_input "solve --material 1020" "$cli" egdb solve --pieces 3 --material 1020 --out "$work/one"

# A value and the values of the moves; a relative folder is taken where the command runs.
(cd "$(dirname "$values")" && "$cli" egdb value "$(basename "$values")" "B:W35,45:B28,K6") >"$work/value.txt" ||
    fail "egdb value"
grep -q "^B:W35,45:BK6,28: win in 13$" "$work/value.txt" || fail "egdb value line: $(head -1 "$work/value.txt")"
grep -q "^6-1: win in 13$" "$work/value.txt" || fail "egdb value move line: $(cat "$work/value.txt")"

# Damaged files are refused, naming the file.
mkdir "$work/copy" && cp "$values"/*.raw "$work/copy/" || exit 1
head -c 1000 "$values/1010b.raw" >"$work/copy/1010b.raw"
bad_input "check of a truncated file" "$cli" egdb check "$work/copy"
grep -q "1010b.raw" "$work/err.txt" || fail "truncated file not named: $(cat "$work/err.txt")"
bad_input "value in a truncated file" "$cli" egdb value "$work/copy" "W:W33:B18"
grep -q "1010b.raw" "$work/err.txt" || fail "truncated file not named: $(cat "$work/err.txt")"

cp "$values/1010b.raw" "$work/copy/1010b.raw"
printf '\001' | dd of="$work/copy/1010b.raw" bs=1 seek=100 conv=notrunc 2>/dev/null
bad_input "check of an altered file" "$cli" egdb check "$work/copy"
grep -q "1010b.raw: check word does not match" "$work/err.txt" || fail "altered file: $(cat "$work/err.txt")"

# Too little memory is refused before anything is written.
bad_input "solve with too little memory" "$cli" egdb solve --pieces 5 --out "$work/new" --memory 10
[ -e "$work/new" ] && fail "solve with too little memory made its folder"
grep -q "below" "$work/err.txt" || fail "memory message: $(cat "$work/err.txt")"

bad_input "value of an unreadable FEN" "$cli" egdb value "$values" "Q:W1"
bad_input "value of six pieces a side" "$cli" egdb value "$values" "W:W31,32,33,34,35,36:B1"
bad_input "check of a missing folder" "$cli" egdb check "$work/none"
bad_input "check of a material without files" "$cli" egdb check "$values" --material 2211
bad_input "solve of 7 pieces" "$cli" egdb solve --pieces 7 --out "$work/seven"

[ $failures -eq 0 ] || exit 1
echo "egdb cli: all passed"
