#!/usr/bin/env bash
# How often a suspend and resume of an audio context leaves it stuck (running, its clock standing still) in a bare
# WebKitGTK window, for each way of suspending in suspend_race.html, taken in turn ROUNDS times so that each sees the
# same machine load. Prints per mode the suspends, the stuck contexts and the runs whose page was held (it stopped
# answering for HELD_S seconds), with the machine's load.
# Usage: bench/memory/suspend_race.sh [PAIRS] [ROUNDS] [MODES...]   (default: 200 pairs, 1 round, busy quiet detach)
# Environment: BUSY_MS (the worklet's compute per block, default 1.5), OSC=1 (a running oscillator too), HELD_S (60),
# RECOVER=1 (a stuck context is tried once in place before it is replaced; see suspend_race.html).
source "$(dirname "$0")/../../tests/window/support/lib.sh" .
here=$(cd "$(dirname "$0")" && pwd)
pairs=${1:-200}
rounds=${2:-1}
shift $(($# < 2 ? $# : 2))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(busy quiet detach)
command -v pulseaudio >/dev/null || tv_fail "no sound server: install the pulseaudio package"
cc -O2 -o "$TV_TMP/suspend_race" "$here/suspend_race.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  tv_fail "cannot build the bare window"
cp "$here/suspend_race.html" "$TV_TMP/"
source "$here/common.sh"
start_sound_server
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
declare -A done_pairs stuck held recovered
echo "machine load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  for mode in "${modes[@]}"; do
    url="file://$TV_TMP/suspend_race.html?mode=$mode&pairs=$pairs&busyMs=${BUSY_MS:-1.5}&osc=${OSC:-0}&recover=${RECOVER:-0}"
    status=0
    "$TV_TMP/suspend_race" "$url" "${HELD_S:-60}" >"$TV_TMP/run.log" 2>&1 || status=$?
    line=$(grep -a '^done\|^held' "$TV_TMP/run.log" | tail -n1)
    echo "round $round $mode: ${line:-no result (status $status)}; load $(cut -d' ' -f1-3 /proc/loadavg)"
    p=$(sed -n 's/.* pairs=\([0-9]*\).*/\1/p' <<<"$line")
    s=$(sed -n 's/.* stuck=\([0-9]*\).*/\1/p' <<<"$line")
    r=$(sed -n 's/.* recovered=\([0-9]*\).*/\1/p' <<<"$line")
    recovered[$mode]=$((${recovered[$mode]:-0} + ${r:-0}))
    done_pairs[$mode]=$((${done_pairs[$mode]:-0} + ${p:-0}))
    stuck[$mode]=$((${stuck[$mode]:-0} + ${s:-0}))
    [ "$status" != 2 ] || held[$mode]=$((${held[$mode]:-0} + 1))
  done
done
for mode in "${modes[@]}"; do
  echo "$mode: ${stuck[$mode]} stuck in ${done_pairs[$mode]} suspends, ${recovered[$mode]:-0} recovered in place," \
    "${held[$mode]:-0} of $rounds runs held"
done
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
