#!/bin/bash
# Two processes of tarnwick-cli play a two-game match over loopback: one
# listens on a port the system picks, the other connects to it. Both must
# finish, agree on the result, and the initiator's games file must replay.
set -u
cli="$1"
work=$(mktemp -d /tmp/tw-dxp-match-XXXXXX)
follower_pid=
cleanup() {
    [ -n "$follower_pid" ] && kill "$follower_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- follower"; cat "$work/follower.out"
    echo "--- initiator"; cat "$work/initiator.out" 2>/dev/null
    exit 1
}

# Each side has its own home: settings, logs and match files stay apart.
side_env() {
    mkdir -p "$work/$1"
    echo "HOME=$work/$1 XDG_CONFIG_HOME=$work/$1/config XDG_DATA_HOME=$work/$1/data XDG_DOCUMENTS_DIR=$work/$1/Documents"
}

env $(side_env follower) timeout 180 "$cli" dxp --listen --port 0 --bind 127.0.0.1 --hash 8 --threads 1 --ponder off \
    --max-seconds 170 >"$work/follower.out" 2>&1 &
follower_pid=$!

port=
for _ in $(seq 1 200); do
    port=$(sed -n 's/^dxp: listening on port \([0-9]*\)$/\1/p' "$work/follower.out")
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || fail "the follower did not report its port"

env $(side_env initiator) timeout 180 "$cli" dxp --connect 127.0.0.1 --port "$port" --ballots 2 \
    --initial 1 --increment 0.02 --games 2 --hash 8 --threads 1 --ponder off --max-seconds 170 \
    >"$work/initiator.out" 2>&1
initiator_status=$?
wait "$follower_pid"
follower_status=$?
follower_pid=
[ "$initiator_status" -eq 0 ] || fail "initiator exit status $initiator_status"
[ "$follower_status" -eq 0 ] || fail "follower exit status $follower_status"

result() { grep '^match: ' "$work/$1.out" | sed 's/^match: .* vs .*: \([0-9]*\) wins, \([0-9]*\) losses, \([0-9]*\) draws, \([0-9]*\) unknowns$/\1 \2 \3 \4/'; }
read -r iw il id iu <<<"$(result initiator)"
read -r fw fl fd fu <<<"$(result follower)"
[ -n "${iu:-}" ] && [ -n "${fu:-}" ] || fail "missing result lines"
[ $((iw + il + id + iu)) -eq 2 ] || fail "initiator counted $((iw + il + id + iu)) games"
[ "$iw $il $id $iu" = "$fl $fw $fd $fu" ] || fail "results disagree: $iw $il $id $iu vs $fw $fl $fd $fu"

games=$(sed -n 's/^games file: //p' "$work/initiator.out")
[ -f "$games" ] || fail "no games file $games"
[ "$(grep -c '^\[Event ' "$games")" -eq 2 ] || fail "games file does not hold two games"
grep -q '^\[Event "Game 2, opening ' "$games" || fail "second game has no opening in its event"
env $(side_env initiator) "$cli" pdn check "$games" >"$work/check.out" 2>&1 || { cat "$work/check.out"; fail "pdn check failed"; }
echo "two-process match: $iw wins, $il losses, $id draws, $iu unknowns"
