#!/bin/bash
# Every command that reads a file meets a folder, a missing file, a named
# pipe and an endless device with one line naming the file, exit status 2,
# and no wait. Settings records and language files of those kinds are
# skipped as if absent.
set -u
cli="$1"
src="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" cli-bad-files
. "$(dirname "$0")/cli_cases.sh"
mkdir -p "$work/user/folder.pdn"
cd "$work/user" || exit 1
mkfifo pipe.pdn
ln -s /dev/zero zero.pdn
cp "$src/data/weights.bin" weights.bin

for file in folder.pdn missing.pdn pipe.pdn zero.pdn; do
    expect 2 "cannot read $file" pdn check "$file"
    expect 2 "cannot read $file" pdn fen "$file"
    expect 2 "cannot read $file" analyse-pdn "$file" --time 0.01
    expect 2 "cannot read $file" book dump "$file"
    expect 2 "cannot read $file" book probe "$file" "W:W31-50:B1-20"
    expect 2 "cannot read $file" train --data "$file" --out out.bin
    expect 2 "cannot read $file" selfplay --weights "$file" --games 1 --out out.bin
    expect 2 "cannot read $file" match --a "$file" --b weights.bin --games 2
done

# Settings records and a language file that are a pipe and an endless device.
mkdir -p "$XDG_CONFIG_HOME/Quillfen/Tarnwick International" "$work/program/Languages"
mkfifo "$XDG_CONFIG_HOME/Quillfen/Tarnwick International/settings"
ln -s /dev/zero "$XDG_CONFIG_HOME/Quillfen/Tarnwick International/settings2"
mkfifo "$work/program/Languages/Dutch.lng"
expect 0 "" settings
grep -q "^stored: no (defaults)" "$work/out" || { echo "FAIL: settings from a pipe were not defaults"; failures=$((failures + 1)); }
expect 0 "Dutch.lng not found" text 140 --language Dutch --program-folder "$work/program"
finish "bad files"
