#!/usr/bin/env bash
# Plays games <first>+1 .. <last> of a DamExchange match against a peer engine that listens on
# port 27531 of every interface, inside a private network namespace (needs root).
# usage: peer-match.sh <tarnwick-cli> <peer folder> <peer command> <out dir> <first> <last> [dxp flags]
#   e.g. peer-match.sh build/tarnwick-cli ../shared/peers/mobydam "./mobydam -t 22" out/a 0 50 --minutes 1 --moves 75
# The peer folder is copied into <out dir>/peer and the peer runs there with its console held open
# (a peer reading a closed console may spin on it and steal a core). A lost connection is retried
# with --resume up to three times. The games are in <out dir>/Documents/Quillfen/Tarnwick International/dxpgames.pdn; tally.sh counts them.
set -u
[ $# -ge 6 ] || { sed -n 4,5p "$0"; exit 2; }
cli=$(readlink -f "$1"); peer_dir=$(readlink -f "$2"); peer_cmd=$3; out=$(readlink -m "$4"); first=$5; last=$6
shift 6
data="$out/Documents/Quillfen/Tarnwick International"
mkdir -p "$out/peer" "$data" "$out/config"
cp -r "$peer_dir"/. "$out/peer/"
stats="$data/dxpstats.txt"
# A later stream starts at its first game by a statistics file that says so many games were played;
# tally.sh counts from the games file, where each stream's games carry their own numbers.
if [ "$first" -gt 0 ] && [ ! -s "$stats" ]; then
  echo "Tarnwick vs peer:  0 wins, 0 losses, $first draws, 0 unknowns" > "$stats"
fi
played() { [ -s "$stats" ] && sed -E 's/.*:  *([0-9]+) wins, ([0-9]+) losses, ([0-9]+) draws, ([0-9]+) unknowns.*/\1 \2 \3 \4/' "$stats" |
  awk '{ print $1 + $2 + $3 + $4 }' || echo 0; }
for attempt in 1 2 3 4; do
  [ "$(played)" -ge "$last" ] && break
  resume=""; [ -s "$stats" ] && resume="--resume"
  unshare -n bash -s "$cli" "$peer_cmd" "$out" "$last" "$resume" "$@" <<'INNER'
cli=$1; peer_cmd=$2; out=$3; last=$4; resume=$5; shift 5
ip link set lo up
rm -f "$out/peer/console.in"; mkfifo "$out/peer/console.in"
exec 3<>"$out/peer/console.in"
(cd "$out/peer" && exec $peer_cmd < "$out/peer/console.in" > "$out/peer/console.txt" 2>&1) &
peer=$!
sleep 1
HOME=$out XDG_CONFIG_HOME=$out/config \
  "$cli" dxp --connect 127.0.0.1 --ballots 2 --repeat 1 --games "$last" --threads 1 --ponder off $resume "$@" \
  >> "$out/ours.txt" 2>&1
kill "$peer" 2>/dev/null; wait "$peer" 2>/dev/null; exec 3>&-
INNER
  echo "attempt $attempt ended at $(played) games" >> "$out/runs.txt"
done
grep '^match:' "$out/ours.txt" | tail -n 1
