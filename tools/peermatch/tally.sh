#!/usr/bin/env bash
# Counts a match against a peer from the games files of one or more peer-match.sh output folders:
# each game number once (the last record of it), our result from the White and Black tags, and the
# score over the decided games with its Elo and a 95 % error from the spread of the game results.
# usage: tally.sh <out dir>... [--ours <name prefix>] [--list] [--add w,d,l,u]   (default prefix: Tarnwick)
# --list also prints each game's number and our result (W, D, L or U for unknown) on one line;
# --add w,d,l,u adds the counts of games played elsewhere (other game numbers) to the total.
set -u
ours=Tarnwick; list=0; add=0,0,0,0; dirs=()
while [ $# -gt 0 ]; do
  case $1 in --ours) ours=$2; shift 2 ;; --list) list=1; shift ;; --add) add=$2; shift 2 ;; *) dirs+=("$1"); shift ;; esac
done
[ ${#dirs[@]} -gt 0 ] || { sed -n 5,7p "$0"; exit 2; }
for d in "${dirs[@]}"; do cat "$d/Documents/Quillfen/Tarnwick International/dxpgames.pdn"; done |
awk -v ours="$ours" -v list="$list" -v add="$add" '
  /^\[Event "Game [0-9]+/ { match($0, /Game [0-9]+/); n = substr($0, RSTART + 5, RLENGTH - 5) + 0 }
  /^\[White "/ { white = index($0, "\"" ours) > 0 }
  /^\[Result "/ {
    r = $0; sub(/^\[Result "/, "", r); sub(/".*/, "", r)
    if (r == "1-1") s = "D"; else if (r == "2-0") s = white ? "W" : "L"; else if (r == "0-2") s = white ? "L" : "W"; else s = "U"
    result[n] = s
  }
  END {
    for (g in result) { c[result[g]]++; total++; if (g + 0 > last) last = g + 0 }
    if (list) {
      for (g = 1; g <= last; g++) if (g in result) printf "%d%s ", g, result[g]
      print ""
    }
    split(add, a, ",")
    w = c["W"] + a[1]; d = c["D"] + a[2]; l = c["L"] + a[3]; u = c["U"] + a[4]; total += a[1] + a[2] + a[3] + a[4]
    dec = w + d + l
    printf "games %d: %d wins, %d draws, %d losses, %d unknown", total, w, d, l, u
    if (dec == 0) { print ""; exit }
    p = (w + d / 2) / dec
    var = (w * (1 - p) ^ 2 + d * (0.5 - p) ^ 2 + l * p ^ 2) / dec
    se = sqrt(var / dec)
    printf "; %.1f %% of %d decided", 100 * p, dec
    if (p > 0 && p < 1) {
      elo = -400 * log(1 / p - 1) / log(10); if (elo == 0) elo = 0
      err = 1.96 * se * 400 / log(10) / (p * (1 - p))
      printf ", %+.0f +/- %.0f Elo", elo, err
    }
    print ""
  }'
