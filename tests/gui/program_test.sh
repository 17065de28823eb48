#!/usr/bin/env bash
# The tarnwick program as a whole process: no display, --screenshot, bad options.
set -u
program="$1"
out="$2"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status, not 1"
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || fail "without a display: more than one line: $errors"
[[ "$errors" == *"no display"* ]] || fail "without a display: $errors"

picture="$out/screenshot_cli_inverted_30.png"
rm -f "$picture"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --screenshot "$picture" --invert --square-size 30 \
    --fen "B:W28,K41:B7,K23" 2>/dev/null
status=$?
[ "$status" -eq 0 ] || fail "--screenshot ended with status $status"
[ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG written"
[ ! -e "$home/config/Quillfen" ] || fail "--screenshot saved the settings"

for bad in "--square-size" "--bench-ticks -1" "--dxp-port 70000" "--bench-game-window"; do
    # shellcheck disable=SC2086
    "$program" $bad 2>/dev/null
    status=$?
    [ "$status" -eq 2 ] || fail "the bad option '$bad' ended with status $status, not 2"
done

exit $failed
