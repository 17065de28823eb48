#!/bin/sh
# cmake --install puts the 2 to 4 piece win/loss/draw and distance sets into
# <prefix>/share/tarnwick, where an installed program looks by default, and
# they check out there, and the installed tarnwick-cli takes them as its
# default database folders. $1: the build folder, $2: tarnwick-cli of the build.
set -e
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
share="$prefix/share/tarnwick"
for f in wld_database/db4.idx1 wld_database/db4.cpr1 dtw_database/db4.idx_dtw dtw_database/db4.cpr_dtw; do
    test -f "$share/$f" || { echo "not installed: $f"; exit 1; }
done
for set in wld_database dtw_database; do
    out=$(HOME="$prefix" XDG_DATA_HOME="$prefix/data" XDG_CONFIG_HOME="$prefix/config" XDG_STATE_HOME="$prefix/state" \
          "$prefix/bin/tarnwick-cli" egdb verify "$share/$set")
    case "$out" in
    *"No errors"*) ;;
    *) echo "$set: $out"; exit 1 ;;
    esac
done
defaults=$(HOME="$prefix" XDG_DATA_HOME="$prefix/data" XDG_CONFIG_HOME="$prefix/config" XDG_STATE_HOME="$prefix/state" \
           "$prefix/bin/tarnwick-cli" settings --defaults)
for line in "WLD databases: yes" "WLD directory: $share/wld_database" "auxiliary db directory: $share/dtw_database"; do
    printf '%s\n' "$defaults" | grep -qxF "$line" || { echo "installed defaults lack: $line"; printf '%s\n' "$defaults"; exit 1; }
done
echo "installed sets verified and found by default"
