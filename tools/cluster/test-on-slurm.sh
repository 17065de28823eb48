#!/bin/bash
# Runs the cluster scripts on a real one-node Slurm brought up on this
# machine, and checks that they make the same bytes as local runs:
# a self-play series (and a share that fails once, then fails for good),
# relabelling its games,
# and the 2 to 4 piece endgame solve. Prints the wall times of both ways.
# Needs root (it installs slurm-wlm and munge with apt and starts munged,
# slurmctld and slurmd, which it stops at the end).
# Usage: tools/cluster/test-on-slurm.sh <tarnwick-cli> [<games> [<shards>]]
set -u
cli=$(realpath "${1:?usage: test-on-slurm.sh <tarnwick-cli> [<games> [<shards>]]}")
games=${2:-2000}
shards=${3:-4}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cluster=$here/tarnwick-cluster

if ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
    apt-get install -y slurm-wlm munge >/dev/null || { apt-get update >/dev/null && apt-get install -y slurm-wlm munge >/dev/null; } ||
        { echo "cannot install slurm-wlm and munge"; exit 2; }
fi

work=$(mktemp -d) || exit 2
. "$here/one-node-slurm.sh"
trap 'slurm_down; rm -rf "$work"' EXIT
cd "$work" || exit 2
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

slurm_up "$work/slurm" || exit 2
echo "one-node Slurm up: $(sinfo -h -o '%N, %c CPUs')"

"$cli" weights init base.bin >/dev/null || exit 2
series=(--weights base.bin --games "$games" --depth 4 --seed 7)

t=$(now)
"$cli" selfplay "${series[@]}" --jobs 2 --out local.bin >/dev/null || fail "local self-play"
local_selfplay=$(since "$t")
t=$(now)
"$cluster" --cli "$cli" --wait selfplay "${series[@]}" --shards "$shards" --out slurm.bin >cluster.txt ||
    fail "self-play through Slurm: $(cat cluster.txt)"
slurm_selfplay=$(since "$t")
cmp -s local.bin slurm.bin || fail "self-play through Slurm differs from the local run"
echo "self-play, $games games at depth 4: local (--jobs 2) $local_selfplay s, through Slurm ($shards shares) $slurm_selfplay s"

# A share that fails once is done again, and the join still gives the same
# bytes; a share that fails every time stops the join, which writes nothing.
cat >flaky-cli <<WRAPPER
#!/bin/sh
case " \$* " in
*" --shard 1/3 "*) [ -e "$work/failed-once" ] || { touch "$work/failed-once"; exit 1; } ;;
*" --shard 2/3 "*) [ -e "$work/fail-always" ] && exit 1 ;;
esac
exec "$cli" "\$@"
WRAPPER
chmod +x flaky-cli
small=(--weights base.bin --games 6 --depth 2 --seed 3)
"$cli" selfplay "${small[@]}" --out small-local.bin >/dev/null || fail "local small self-play"
"$cluster" --cli "$work/flaky-cli" --wait selfplay "${small[@]}" --shards 3 --out small.bin >retry.txt ||
    fail "a share failing once stopped the run: $(cat retry.txt)"
cmp -s small-local.bin small.bin || fail "the run with a share done again differs from the local run"
ls small.bin.logs/selfplay-again-*_1.out >/dev/null 2>&1 || fail "the failed share was not done again"
"$cli" relabel --weights base.bin --data small-local.bin --depth 3 --out labels-local.bin >/dev/null || fail "local relabel"
"$cluster" --cli "$cli" --wait relabel --shards 3 --weights base.bin --data small-local.bin --depth 3 --out labels.bin \
    >relabel.txt || fail "relabel through Slurm: $(cat relabel.txt)"
cmp -s labels-local.bin labels.bin || fail "relabel through Slurm differs from the local run"
touch fail-always
"$cluster" --cli "$work/flaky-cli" --wait selfplay "${small[@]}" --shards 3 --out broken.bin >broken.txt 2>&1 &&
    fail "a share failing twice did not stop the run"
[ -e broken.bin ] && fail "a share failing twice still gave a joined file"

t=$(now)
"$cli" egdb solve --pieces 4 --out local-egdb --jobs 2 >/dev/null || fail "local solve"
local_solve=$(since "$t")
t=$(now)
"$cluster" --cli "$cli" --wait solve --pieces 4 --out slurm-egdb >cluster-solve.txt ||
    fail "solve through Slurm: $(tail -3 cluster-solve.txt)"
slurm_solve=$(since "$t")
diff -r local-egdb slurm-egdb >/dev/null || fail "the 2 to 4 piece values through Slurm differ from the local ones"
echo "2 to 4 piece solve: local (--jobs 2) $local_solve s, through Slurm ($(grep -c ': array' cluster-solve.txt) arrays) $slurm_solve s"

# Slurm's own share of that time: the same arrays and join with jobs that
# do nothing.
cat >idle-cli <<WRAPPER
#!/bin/sh
case " \$* " in *" --list "*) exec "$cli" "\$@" ;; esac
exit 0
WRAPPER
chmod +x idle-cli
t=$(now)
"$cluster" --cli "$work/idle-cli" --wait solve --pieces 4 --out idle-egdb >/dev/null || fail "idle jobs through Slurm"
echo "the same arrays of jobs that do nothing: $(since "$t") s"

[ "$failures" -eq 0 ] && echo "slurm test: all passed"
exit "$failures"
