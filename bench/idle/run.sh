#!/usr/bin/env bash
# Idle CPU of the program against a bare WebKitGTK page, measured in the same run under Xvfb: the CPU time of the
# three processes (the program, its web process and its network process) over a quiet window at Home once the
# SoundFont is loaded and the start-up work has settled, then again paused with a typed piece shown (page.js drives
# the page). Home is measured averaged over the window and during the holds between the pictures' cross-fades only
# (the quarter seconds of the window that no fade touches). Also each process's share, the resident memory of the
# three and the log lines written during one idle minute.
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
# measure_idle PID NAME [SAMPLES]: prints "NAME cpu% rss MB (each process's cpu%)" for the process family after
# the settle time; with SAMPLES, also writes "epoch-ms ticks" of the family every quarter second to that file.
measure_idle() {
  local pid=$1 name=$2 samples=${3:-}
  sleep "$settle"
  local pids=($(family "$pid"))
  local before=() after=() p sampler=""
  for p in "${pids[@]}"; do before+=("$(ticks "$p")"); done
  if [ -n "$samples" ]; then
    while :; do echo "$(date +%s%3N) $(ticks "${pids[@]}")"; sleep 0.25; done >"$samples" &
    sampler=$!
  fi
  sleep "$measure"
  for p in "${pids[@]}"; do after+=("$(ticks "$p")"); done
  [ -z "$sampler" ] || { kill "$sampler"; wait "$sampler" 2>/dev/null || true; }
  local total=0 parts=() i
  for i in "${!pids[@]}"; do
    total=$((total + after[i] - before[i]))
    parts+=("$(awk -v n="$(cat "/proc/${pids[i]}/comm" 2>/dev/null)" -v t=$((after[i] - before[i])) -v hz="$hz" \
      -v s="$measure" 'BEGIN { printf "%s %.1f %%", n, 100 * t / hz / s }')")
  done
  awk -v t="$total" -v hz="$hz" -v s="$measure" -v n="$name" -v r="$(rss_mb "${pids[@]}")" \
    -v p="$(IFS=,; echo "${parts[*]}" | sed 's/,/, /g')" \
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
program_line=$(measure_idle "$TV_APP_PID" "Tovalune Home" "$TV_TMP/home-samples")
lines_before=$(grep -ac '' "$TV_TMP/app.log")
sleep 60
lines_after=$(grep -ac '' "$TV_TMP/app.log")
fades=$(tv_page_result home-end 120)
# The CPU of the quarter seconds that no cross-fade touches (a fade's last frames may come up to 100 ms after it).
hold_line=$(/usr/bin/python3 - "$TV_TMP/home-samples" "$fades" "$hz" <<'PY'
import json, sys
rows = [tuple(map(int, line.split())) for line in open(sys.argv[1]) if len(line.split()) == 2]
fades = [(s, e if e else s + 1700) for s, e in json.loads(sys.argv[2]).get("fades", [])]
ticks = ms = 0
for (t0, k0), (t1, k1) in zip(rows, rows[1:]):
    if any(t0 < e + 100 and t1 > s for s, e in fades):
        continue
    ticks += k1 - k0
    ms += t1 - t0
hz = int(sys.argv[3])
if ms:
    print(f"Home, holds    {100 * ticks / hz / (ms / 1000):6.1f} % CPU  over {ms / 1000:.1f} s between fades")
else:
    print("Home, holds: no quarter second without a fade")
PY
)
tv_wait_for_log 'page-test paused=' 180
echo "paused: $(tv_page_result paused)" >&2
paused_line=$(measure_idle "$TV_APP_PID" "Tovalune paused")
tv_stop_program

echo "idle at Home, settled ${settle} s, measured over ${measure} s:"
echo "$bare_line"
echo "$program_line"
echo "$hold_line"
echo "$paused_line"
bare_pct=$(echo "$bare_line" | awk '{ for (i = 1; i <= NF; i++) if ($i == "%") { print $(i - 1); exit } }')
for line in "$program_line" "$hold_line" "$paused_line"; do
  pct=$(echo "$line" | awk '{ for (i = 1; i <= NF; i++) if ($i == "%") { print $(i - 1); exit } }')
  awk -v a="$pct" -v b="$bare_pct" -v n="$(echo "$line" | awk '{ print $2 }')" \
    'BEGIN { printf "ratio to the bare page, %s: %.2f (goal: at most 1.5)\n", n, (b > 0 ? a / b : 0) }'
done
echo "output lines written during one idle minute at Home: $((lines_after - lines_before))"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
