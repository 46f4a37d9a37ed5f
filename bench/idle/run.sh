#!/usr/bin/env bash
# Idle CPU of the program against a bare WebKitGTK page, measured side by side under Xvfb: the bare page runs during
# the whole bench, and both are sampled at the same moments, so that both see the same machine load. Counted: the
# CPU time of the three processes (the program, its web process and its network process) and of the bare page's
# processes, read from each thread's scheduler statistics (nanoseconds; cpu.py), at Home once the SoundFont is
# loaded and the start-up work has settled, then paused with a typed piece shown (page.js drives the page). Each
# figure is the mean over the measure time with its standard error across windows of WINDOW seconds, and the ratio
# to the bare page with its own. Home is also counted during the holds between the pictures' cross-fades only, and
# each hold on its own: the medians over the holds and the ratio of the program's median to the bare page's in the
# same holds (with a bootstrap interval) are the steadier figure. A second floor runs beside the first: the bare page
# showing the same cross-fade with a box like a Quick start tile over it (bare_fade.html), counted in its own holds
# and cycles (what any page painting over such a fade costs the web view). The holds are also counted from 1 s after
# each fade's end (printed beside), and that first second is shown thread by thread for the three.
# Also each process's share, the busiest threads, the resident memory and the output lines written at Home.
# Usage: bench/idle/run.sh BUILD_DIR [SETTLE_SECONDS] [MEASURE_SECONDS] [WINDOW_SECONDS]
# Environment: IDLE_KEEP=DIR keeps the samples there (Home.json, fades.json, paused.json: cpu.py report reads them
# again); IDLE_HOME_ONLY=1 ends after the Home phase; IDLE_GC_LOG=1 has JavaScriptCore log its collections
# (JSC_logGC) and counts those that began during the Home measure, in every heap of the web process: a steadier
# sign of what a change allocates than the CPU time its collections and memory give-back take. IDLE_TRACE=1 traces
# the web process's system calls (strace) during the Home measure and prints its wake-ups by seconds since a fade
# ended (wakes.py); the trace slows that process, so its CPU figures are not comparable with an untraced run.
# IDLE_PAGE_EXTRA="FILE..." runs the files in the page after the bench's script (a variant of Home to compare: a part
# removed or restyled once the SoundFont is loaded; bench/idle/variants); its "variant..." reports are printed.
# IDLE_FADE_FLOOR=none runs the second floor's fade without the box over it, =off leaves that floor out;
# IDLE_FADE_FRAME=WxH gives that floor's frame the size of Home's painted frame (the part the Quick start panel shows,
# 1289x629 in the bench's 1600 x 1000 display), so that both fades paint as much; IDLE_FADE_CSS=1 has that floor fade
# by a style transition of the layers' opacity instead of the page's steps.
# The goal's figure: the program's CPU time over all the holds against the floor's in the same holds (the mean of two
# bare pages: the second, the twin, is left out with IDLE_TWIN=0), and the median of the holds' own ratios, each with a
# 90 % interval and a verdict (met, not met, or a spread too wide to tell), for the holds counted from 100 ms after each
# fade's end, from its last frame (the program's main threads quiet) and from 1 s after it; bench/idle/pair.sh pools it
# over several runs. The twin is also counted against the first bare page as the program is: two pages that are the
# same give 1 within the spread the figure has on this machine.
# IDLE_SHOT=NAME takes a screenshot of the program's window at the end of the Home measure
# (test-output/idle-NAME.png).
source "$(dirname "$0")/../../tests/window/support/lib.sh"
settle=${2:-20}
measure=${3:-120}
window=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/home.sh"
bench_display

family() {
  local pid=$1
  echo "$pid"
  for child in $(pgrep -P "$pid"); do family "$child"; done
}
rss_mb() {
  local kb=0 pid
  for pid in $(family "$1"); do kb=$((kb + $(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0))); done
  echo $((kb / 1024))
}
# measure NAME: samples the program and the bare page for the measure time into $TV_TMP/NAME.json
measure() {
  /usr/bin/python3 "$here/cpu.py" sample "$TV_TMP/$1.json" "$measure" 0.25 "bare=$bare" ${fade_floor:+"barefade=$fade_floor"} \
    "$1=$TV_APP_PID" ${twin:+"twin=$twin"}
}

# The bare page first: the program's window opens above it.
bare_start bare
bare=$bare_pid
fade_floor=
if [ "${IDLE_FADE_FLOOR:-tile}" != off ]; then
  fade_floor_start
  fade_floor=$bare_pid
fi
twin=
if [ "${IDLE_TWIN:-1}" != 0 ]; then
  bare_start twin
  twin=$bare_pid
fi

# The Home phase lasts the settle and measure times and a margin.
home_page_script $((settle + measure + 5))
[ "${IDLE_GC_LOG:-0}" != 1 ] || export JSC_logGC=1
tv_start_program
tv_wait_for_log 'page loaded uri=' 60
settled=$(tv_page_result settled 600)
echo "SoundFont loaded: $settled" >&2
[ "$settled" = '{"loaded":true}' ] || tv_fail "the SoundFont never loaded: $settled"
sleep "$settle"
lines_before=$(grep -ac '' "$TV_TMP/app.log")
tracer=
if [ "${IDLE_TRACE:-0}" = 1 ]; then
  web=$(web_process "$TV_APP_PID")
  [ -n "$web" ] || tv_fail "no web process to trace"
  thread_list "$web" >"$TV_TMP/threads.txt"
  timeout -s INT "$measure" strace -f -tt -T -o "$TV_TMP/strace.txt" -p "$web" 2>/dev/null &
  tracer=$!
fi
measure Home
[ -z "$tracer" ] || wait "$tracer" || true
lines_after=$(grep -ac '' "$TV_TMP/app.log")
[ -z "${IDLE_SHOT:-}" ] || import -window "$(tv_main_window)" "$TV_OUTPUT/idle-$IDLE_SHOT.png"
home_rss=$(rss_mb "$TV_APP_PID")
home_end=$(tv_page_result home-end 120)
/usr/bin/python3 -c 'import json, sys; json.dump(json.loads(sys.argv[1])["fades"], open(sys.argv[2], "w"))' \
  "$home_end" "$TV_TMP/fades.json"

floor_fades=()
if [ -n "$fade_floor" ]; then
  /usr/bin/python3 -c 'import json, sys; json.dump([[int(w[1]), int(w[2])] for w in (l.split() for l in open(sys.argv[1]))
    if len(w) == 3 and w[0] == "fade"], open(sys.argv[2], "w"))' "$TV_TMP/barefade.log" "$TV_TMP/barefade_fades.json"
  floor_fades=("barefade=$TV_TMP/barefade_fades.json")
fi
echo "idle CPU (% of one core), settled ${settle} s, measured over ${measure} s, windows of ${window} s:"
/usr/bin/python3 "$here/cpu.py" report "$TV_TMP/Home.json" "$window" "$TV_TMP/fades.json" "${floor_fades[@]}"
echo "resident memory of the three processes at Home: $home_rss MB"
home_lines() { sed -n "$((lines_before + 1)),${lines_after}p" "$TV_TMP/app.log"; }
# the collection log's own lines are not the program's output
gc_line='^\[GC<|^GC END|^Requesting GC'
echo "output lines written during the ${measure} s at Home: $(home_lines | grep -Eavc "$gc_line" || true)"
[ "${IDLE_GC_LOG:-0}" != 1 ] ||
  echo "JavaScript collections begun during the ${measure} s at Home: $(home_lines | grep -ac ': START ' || true)"
[ -z "$tracer" ] || /usr/bin/python3 "$here/wakes.py" "$TV_TMP/strace.txt" "$TV_TMP/fades.json" "$TV_TMP/threads.txt"
[ -z "${IDLE_PAGE_EXTRA:-}" ] || grep -a 'page-test variant' "$TV_TMP/app.log" || true
echo "picture shown from its grey copy at the end: $(/usr/bin/python3 -c 'import json, sys; print(json.loads(sys.argv[1])["plain"])' "$home_end")"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -z "${IDLE_KEEP:-}" ] || { mkdir -p "$IDLE_KEEP" && cp "$TV_TMP/Home.json" "$TV_TMP/fades.json" "$IDLE_KEEP/"; }
[ -z "${IDLE_KEEP:-}" ] || [ -z "$fade_floor" ] || cp "$TV_TMP/barefade_fades.json" "$IDLE_KEEP/"
[ -z "${IDLE_KEEP:-}" ] || [ -z "$tracer" ] || cp "$TV_TMP/strace.txt" "$TV_TMP/threads.txt" "$IDLE_KEEP/"
[ "${IDLE_HOME_ONLY:-0}" != 1 ] || exit 0

for step in shown playing paused; do
  got=$(tv_page_result "$step" 600)
  echo "$step: $got" >&2
  /usr/bin/python3 -c 'import json, sys; sys.exit(not json.loads(sys.argv[1])["ok"])' "$got" ||
    tv_fail "the page did not reach the state '$step' (it saw $got); nothing measured paused"
done
echo "audio at rest: $(tv_page_result quiet 120)" >&2
sleep "$settle"
measure paused
paused_rss=$(rss_mb "$TV_APP_PID")
tv_stop_program

/usr/bin/python3 "$here/cpu.py" report "$TV_TMP/paused.json" "$window"
[ -z "${IDLE_KEEP:-}" ] || cp "$TV_TMP/paused.json" "$IDLE_KEEP/"
echo "resident memory of the three processes paused: $paused_rss MB"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
