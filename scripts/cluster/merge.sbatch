#!/bin/bash
# Merges the N shards of a gatehold balance sweep (OUT/shard-1 .. OUT/shard-N) into OUT/merged:
# the same files one unsharded sweep writes. Queue it after the array, with afterany, so that
# shards whose runs failed are still merged (merge refuses a shard that never finished).
#
#   sbatch --dependency=afterany:ARRAY_JOB merge.sbatch OUT N
#SBATCH --job-name=gatehold-balance-merge
#SBATCH --cpus-per-task=1
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "merge.sbatch: usage: sbatch --dependency=afterany:JOB merge.sbatch OUT N" >&2
  exit 2
fi
out=$1
n=$2
dirs=()
for k in $(seq 1 "$n"); do
  dirs+=("$out/shard-$k")
done
exec "${GATEHOLD:-gatehold}" balance merge "${dirs[@]}" --out "$out/merged"
