#!/bin/sh
# Batch script: the last step, once every share or material is done.
# Usage: sbatch join-job.sh <tarnwick-cli> selfplay|relabel <out> <share files...>
#        sbatch join-job.sh <tarnwick-cli> solve <folder> <pieces> <threads>
set -eu
cli=$1 kind=$2 out=$3
shift 3
case $kind in
solve) exec "$cli" egdb solve --pieces "$1" --out "$out" --jobs "$2" ;;
*) exec "$cli" "$kind" --join "$@" --out "$out" ;;
esac
