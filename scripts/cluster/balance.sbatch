#!/bin/bash
# One shard of a gatehold balance sweep per task of a Slurm job array.
#
#   sbatch --array=1-N [--cpus-per-task=C] balance.sbatch OUT SWEEP-OPTIONS...
#
# Task K of N runs `gatehold balance SWEEP-OPTIONS --shard K/N --out OUT/shard-K` on the task's
# CPUs. OUT must be a folder every node sees. `submit` beside this file also queues the merge.
# GATEHOLD names the program (default: gatehold on PATH).
#SBATCH --job-name=gatehold-balance
#SBATCH --cpus-per-task=1
set -euo pipefail

if [ $# -lt 1 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "balance.sbatch: submit it as an array: sbatch --array=1-N balance.sbatch OUT OPTIONS..." >&2
  exit 2
fi
out=$1
shift
k=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
n=$SLURM_ARRAY_TASK_COUNT
exec "${GATEHOLD:-gatehold}" balance "$@" --shard "$k/$n" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --out "$out/shard-$k"
