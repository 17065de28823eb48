#!/bin/bash
# A one-node Slurm on this machine for trying the cluster scripts: munged,
# slurmctld and slurmd started from a configuration in a temporary folder,
# on loopback ports chosen now. Meant to be sourced:
#
#   . tools/cluster/one-node-slurm.sh && slurm_up <folder> && ... && slurm_down
#
# slurm_up exports SLURM_CONF, so sbatch, squeue and scancel talk to this
# controller; slurm_down stops the three daemons it started (by their
# process ids) and nothing else. Needs root and Debian's slurm-wlm and munge.

# A TCP port that nothing listens on now, from 20000 to 59999.
free_port() {
    local port hex
    while :; do
        port=$((20000 + RANDOM % 40000))
        hex=$(printf ':%04X ' "$port")
        grep -qi "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null || break
    done
    echo "$port"
}

# Waits up to $2 seconds for "$1" to succeed.
wait_for() {
    local tries=$(($2 * 5))
    while ! eval "$1" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

slurm_write_conf() {
    local dir=$1 host=$2 ctld_port=$3 slurmd_port=$4 cpus=$5
    cat >"$dir/slurm.conf" <<CONF
ClusterName=tarnwick
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$dir/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=tarnwick Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
}

slurm_up() {
    SLURM_DIR=$1
    local host cpus
    host=$(hostname -s)
    cpus=$(nproc)
    mkdir -p "$SLURM_DIR/state" "$SLURM_DIR/spool" "$SLURM_DIR/munge" || return 1
    chmod 700 "$SLURM_DIR" "$SLURM_DIR/munge"
    dd if=/dev/urandom of="$SLURM_DIR/munge/key" bs=1024 count=1 status=none && chmod 400 "$SLURM_DIR/munge/key"
    munged --force --socket="$SLURM_DIR/munge/socket" --key-file="$SLURM_DIR/munge/key" \
        --pid-file="$SLURM_DIR/munge/pid" --log-file="$SLURM_DIR/munge/log" --seed-file="$SLURM_DIR/munge/seed" ||
        return 1
    wait_for "[ -S '$SLURM_DIR/munge/socket' ]" 10 || { echo "munged did not start" >&2; return 1; }
    MUNGED_PID=$(cat "$SLURM_DIR/munge/pid")
    slurm_write_conf "$SLURM_DIR" "$host" "$(free_port)" "$(free_port)" "$cpus"
    export SLURM_CONF="$SLURM_DIR/slurm.conf"
    slurmctld -D -c -f "$SLURM_CONF" >"$SLURM_DIR/slurmctld.out" 2>&1 &
    SLURMCTLD_PID=$!
    wait_for "scontrol ping | grep -q UP" 30 || { echo "slurmctld did not start: $(tail -3 "$SLURM_DIR/slurmctld.log")" >&2; return 1; }
    slurmd -D -f "$SLURM_CONF" -N "$host" >"$SLURM_DIR/slurmd.out" 2>&1 &
    SLURMD_PID=$!
    wait_for "sinfo -h -o %T | grep -Eq '^(idle|mixed|allocated)'" 60 ||
        { echo "slurmd did not come up: $(tail -3 "$SLURM_DIR/slurmd.log")" >&2; return 1; }
}

slurm_down() {
    local pid
    for pid in "$SLURMD_PID" "$SLURMCTLD_PID" "$MUNGED_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$SLURMD_PID" "$SLURMCTLD_PID"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    SLURMD_PID= SLURMCTLD_PID= MUNGED_PID=
}
