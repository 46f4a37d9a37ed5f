#!/usr/bin/env bash
# Idle CPU of the program against a bare WebKitGTK page, measured in the same run under Xvfb: the CPU time of the
# three processes (the program, its web process and its network process) over a quiet window at Home once the
# SoundFont is loaded and the start-up work has settled, then again paused with a typed piece shown (page.js drives
# the page). Also the resident memory of the three and the log lines written during one idle minute.
# Usage: bench/idle/run.sh BUILD_DIR [SETTLE_SECONDS] [MEASURE_SECONDS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
settle=${2:-20}
measure=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
cc -O2 -o "$TV_TMP/bare_page" "$here/bare_page.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  tv_fail "cannot build the bare page"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
hz=$(getconf CLK_TCK)

# The process and its descendants (the web and network processes are children of the program).
family() {
  local pid=$1
  echo "$pid"
  for child in $(pgrep -P "$pid"); do family "$child"; done
}
ticks() {
  local total=0 pid
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")))
  done
  echo "$total"
}
rss_mb() {
  local kb=0 pid
  for pid in "$@"; do kb=$((kb + $(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0))); done
  echo $((kb / 1024))
}
# measure_idle PID NAME: prints "NAME cpu% rss MB (processes)" for the process family after the settle time.
measure_idle() {
  local pid=$1 name=$2
  sleep "$settle"
  local pids=($(family "$pid"))
  local before after
  before=$(ticks "${pids[@]}")
  sleep "$measure"
  after=$(ticks "${pids[@]}")
  local names
  names=$(for p in "${pids[@]}"; do cat "/proc/$p/comm" 2>/dev/null; done | tr '\n' ' ')
  awk -v t=$((after - before)) -v hz="$hz" -v s="$measure" -v n="$name" -v r="$(rss_mb "${pids[@]}")" -v p="$names" \
    'BEGIN { printf "%-14s %6.1f %% CPU  %5d MB  (%s)\n", n, 100 * t / hz / s, r, p }'
}

"$TV_TMP/bare_page" >/dev/null 2>&1 &
bare=$!
TV_PIDS+=($bare)
bare_line=$(measure_idle "$bare" "bare WebKitGTK")
kill "$bare"; wait "$bare" 2>/dev/null || true

# The Home phase lasts the settle and measure times, the log minute and a margin.
{ echo "const HOME_PHASE_MS = $(((settle + measure + 60 + 5) * 1000));"; cat "$here/page.js"; } >"$TV_TMP/bench-page.js"
tv_page_script "$TV_TMP/bench-page.js"
tv_start_program
tv_wait_for_log 'page loaded uri=' 60
tv_wait_for_log 'page-test settled=' 600
echo "SoundFont loaded: $(tv_page_result settled)" >&2
program_line=$(measure_idle "$TV_APP_PID" "Tovalune Home")
lines_before=$(grep -ac '' "$TV_TMP/app.log")
sleep 60
lines_after=$(grep -ac '' "$TV_TMP/app.log")
tv_wait_for_log 'page-test paused=' 180
echo "paused: $(tv_page_result paused)" >&2
paused_line=$(measure_idle "$TV_APP_PID" "Tovalune paused")
tv_stop_program

echo "idle at Home, settled ${settle} s, measured over ${measure} s:"
echo "$bare_line"
echo "$program_line"
echo "$paused_line"
bare_pct=$(echo "$bare_line" | awk '{ for (i = 1; i <= NF; i++) if ($i == "%") print $(i - 1) }')
for line in "$program_line" "$paused_line"; do
  pct=$(echo "$line" | awk '{ for (i = 1; i <= NF; i++) if ($i == "%") print $(i - 1) }')
  awk -v a="$pct" -v b="$bare_pct" -v n="$(echo "$line" | awk '{ print $2 }')" \
    'BEGIN { printf "ratio to the bare page, %s: %.2f (goal: at most 1.5)\n", n, (b > 0 ? a / b : 0) }'
done
echo "output lines written during one idle minute at Home: $((lines_after - lines_before))"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
