#!/usr/bin/env bash
# Brings up a one-node Slurm cluster in a scratch folder (munge authentication, daemons started
# here and stopped at the end), queues a 40-run balance sweep as a 4-task array with its merge
# job through scripts/cluster/submit, and compares the merged result with a local run, byte for
# byte.
#
#   slurm_balance_test.sh GATEHOLD REPO
#
# Exits 77 (skipped) when Slurm or munge is not installed or the test is not run as root (slurmd
# must be root to start jobs).
set -euo pipefail

gatehold=$(realpath "$1")
repo=$(realpath "$2")
sweep=(--level nova --skills 0.3:1.0:0.1 --seeds 1..5 --game-seconds 8 --quiet)

for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol scancel; do
  if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
    echo "skipped: $tool is not installed (scripts/bootstrap installs slurm-wlm and munge)"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: slurmd must run as root to start jobs"
  exit 77
fi
export PATH="$PATH:/usr/sbin"

work=$(mktemp -d /tmp/gatehold-slurm-XXXXXX)
chmod 0711 "$work"  # munge's socket must be reachable through it
pids=()
stop_pid() {  # TERM, then KILL after 10 s; waits on the process itself (kill -0 passes zombies)
  local pid=$1
  kill -TERM "$pid" 2>/dev/null || return 0
  (sleep 10; kill -KILL "$pid" 2>/dev/null) &
  local killer=$!
  wait "$pid" 2>/dev/null || true
  kill "$killer" 2>/dev/null || true
  wait "$killer" 2>/dev/null || true
}
cleanup() {
  local rc=$?
  # Jobs outlive a stopped controller, so they go first.
  if [ -n "${SLURM_CONF:-}" ] && [ -f "$SLURM_CONF" ]; then
    scancel --full --quiet --user=root 2>/dev/null || true
    for _ in $(seq 1 50); do
      [ -z "$(squeue -h -t PD,R,CG 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    stop_pid "${pids[$i]}"
  done
  if [ $rc -ne 0 ] && [ -d "$work/log" ]; then
    for f in "$work"/log/* "$work"/out/*.log; do
      [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }
    done
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

mkdir -p "$work"/{key,socket,state,spool,log,run,out}
chmod 0700 "$work/key"
chmod 0711 "$work/socket"
mungekey --create --keyfile="$work/key/munge.key" --force >"$work/log/mungekey.stdout" 2>&1
socket="$work/socket/munge.socket"
munged --foreground --force --socket="$socket" --key-file="$work/key/munge.key" \
  --pid-file="$work/run/munged.pid" --log-file="$work/log/munged.log" \
  --seed-file="$work/key/munged.seed" >"$work/log/munged.stdout" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do
  [ -S "$socket" ] && break
  sleep 0.1
done

# Two free ports below the ephemeral range.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
candidate=$((20000 + ($$ % 4000) * 2))
while [ ${#ports[@]} -lt 2 ]; do
  if port_free "$candidate"; then ports+=("$candidate"); fi
  candidate=$((candidate + 1))
  [ $candidate -lt 32000 ] || candidate=20000
done

host=$(hostname -s)
cpus=$(nproc)
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=gatehold-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerParameters=batch_sched_delay=0
DependencyParameters=kill_invalid_depend
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -D -f "$SLURM_CONF" >"$work/log/slurmctld.stdout" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$work/log/slurmd.stdout" 2>&1 &
pids+=($!)
ready=""
for _ in $(seq 1 150); do
  if sinfo -h -o '%T' 2>/dev/null | grep -q '^idle'; then
    ready=yes
    break
  fi
  sleep 0.2
done
if [ -z "$ready" ]; then
  echo "FAIL: the cluster did not come up"
  exit 1
fi

# The sweep on the cluster: four shards and their merge.
ids=$(GATEHOLD="$gatehold" "$repo/scripts/cluster/submit" "$work/out/cluster" 4 -- "${sweep[@]}")
read -r array merge <<<"$ids"
echo "queued array $array and merge $merge"

# The same sweep here, meanwhile.
"$gatehold" balance "${sweep[@]}" --jobs 2 --out "$work/out/local"

for _ in $(seq 1 1200); do
  [ -z "$(squeue -h -j "$array,$merge" -t PD,R,CG 2>/dev/null)" ] && break
  sleep 0.2
done
state=$(scontrol show job "$merge" | grep -o 'JobState=[A-Z]*' || true)
if [ "$state" != "JobState=COMPLETED" ]; then
  echo "FAIL: the merge job ended with $state"
  exit 1
fi

status=0
for f in runs.csv summary.json report.html sweep.json; do
  if cmp -s "$work/out/local/$f" "$work/out/cluster/merged/$f"; then
    echo "same $f"
  else
    echo "FAIL: $f differs between the cluster's merged result and the local run"
    status=1
  fi
done
rows=$(($(wc -l <"$work/out/cluster/merged/runs.csv") - 1))
if [ "$rows" -ne 40 ]; then
  echo "FAIL: $rows runs merged, not 40"
  status=1
fi
exit $status
