#!/bin/sh
# Batch script: one material of the endgame solve, the array task's index
# choosing it among the materials given (materials of one piece count and
# one number of men, which do not depend on each other). tarnwick-cli
# refuses a material whose successors are not solved and does nothing for
# one already solved.
# Usage: sbatch --array=0-<k-1> material-job.sh <tarnwick-cli> <folder> <pieces> <threads> <material>...
set -eu
cli=$1 folder=$2 pieces=$3 threads=$4
shift 4
i=${SLURM_ARRAY_TASK_ID:?not run as an array task}
shift "$i"
exec "$cli" egdb solve --pieces "$pieces" --material "$1" --out "$folder" --jobs "$threads"
