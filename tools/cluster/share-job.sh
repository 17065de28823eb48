#!/bin/sh
# Batch script: one share of a self-play or relabel series, the array task's
# index being the share. A share already whole (shares are written under a
# temporary name and renamed) is not made again, so the same array can be
# submitted once more for the shares that failed.
# Usage: sbatch --array=0-<n-1> share-job.sh <tarnwick-cli> <selfplay|relabel> <share folder> <n> <options...>
set -eu
cli=$1 kind=$2 folder=$3 shares=$4
shift 4
i=${SLURM_ARRAY_TASK_ID:?not run as an array task}
share="$folder/share-$i-of-$shares"
[ -f "$share" ] && exit 0
exec "$cli" "$kind" "$@" --shard "$i/$shares" --out "$share"
