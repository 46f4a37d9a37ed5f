#!/usr/bin/env bash
# Runs a command beside N busy processes, so that a bench's figures "at load 16" can be taken again on any
# machine: `bench/with_load.sh 14 bash bench/midi_import/run.sh build 5` (the bench's own work adds the rest).
# The busy processes run at the bench's own priority and end with the command; the load average needs about a
# minute to climb, so they start WARM seconds (default 60) before the command.
set -euo pipefail
n=${1:?usage: bench/with_load.sh N COMMAND...}
shift
pids=()
stop() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; }
trap stop EXIT
for _ in $(seq "$n"); do
  (while :; do :; done) &
  pids+=($!)
done
sleep "${WARM:-60}"
echo "with_load: $n busy processes; load $(cut -d' ' -f1 /proc/loadavg) as the command starts"
"$@"
