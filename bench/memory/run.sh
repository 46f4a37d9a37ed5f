#!/usr/bin/env bash
# Memory of the program over play/pause cycles: the real program under Xvfb imports a MIDI piece (a multi-track
# file played on the SoundFont), then plays it for a few seconds and pauses it, ten times (page.js drives the page).
# After each pause it prints the resident memory of the program and its web process, whether that cycle's Play found
# its audio context stuck and played on a new one ("new ctx"), and what the page keeps per run. Near the end of the
# piece a cycle's Play starts again from its beginning ("rew"), so that every cycle plays.
# Goal: the tenth cycle ends within 20 MB of the first. It also prints the memory once the SoundFont is loaded and
# while the first Play sounds (goal: within 5 % of each other: one synthesizer serves preview and playback).
# The web view plays through a private PulseAudio server with a null sink, as it plays through a sound server on a
# user's machine (it needs the pulseaudio package; the server ends with the bench).
# A cycle that does not end within CYCLE_LIMIT_S seconds ends the run with the figures of the cycles done and what the
# web process's main thread was doing (with gdb: a page held inside the web engine answers nothing at all).
# STUCK_CYCLES="3 6" makes the context found stuck at the Play of those cycles (its clock stands still once resumed, as
# after the web view's suspend race), so that the page closes it and plays on a new one: what a replaced context
# leaves behind shows in the figures.
# The summary gives the contexts replaced against the suspends that took effect (a context gets stuck at a suspend
# and is found so at the next resume); a context found stuck has its clock watched 10 s more before it is closed
# ("stuckMoved" in the cycle's line: after how many ms it moved, or null), so that a clock only slowed down by a busy
# machine tells apart from one stuck for good. bench/memory/suspend_race.sh counts the same in a bare web view.
# PAUSE_S=8 pauses each cycle for that many seconds, as a player does, whether or not the page suspended its context
# by then (by default each pause lasts until the page has suspended it).
# IDLE_MS=500 PAUSED_MS=1000 shorten the page's quiet times before an idle suspend (the paused player's is 20 s), so
# that a run counts many suspends: with STUCK counts, memory figures are then beside the point.
# At each suspend the page's audio destination should have no input (the context's outlet is off it): each cycle's
# line gives the inputs at the last suspends ("fedAtSuspend") and how many suspends had any ("fedSuspends").
# With JSC_logGC=1 the growth's line also gives the run's class: where the synthesizer worklet's script engine last
# collected before the first cycle ended ("early", under 200 MB, before the SoundFont landed in it; "late": at 200 MB
# or more), and the line after it every engine's collections during the cycles. Since the worklet renders without
# garbage the class has not told the growth apart (old and new builds, 13 runs): the page's engine has. Where it
# collects every cycle or two at 25-30 MB the run stays within 20 MB; where it waits for its allocation budget it
# collects at about 52 MB near the tenth cycle; with no collection of it in the cycles the run grows 5-7 MB a cycle,
# all of it during the Plays (about 2 MB with NO_FRAMES=1).
# KEEP_LOG=FILE keeps the program's output there.
# JSC_logGC=1 adds, per cycle, each script engine's heap after its latest collection and its count of collections,
# and its heap after its latest full collection: growth over cycles without a new collection, or with eden
# collections only, is garbage not yet collected rather than memory the page keeps.
# Each cycle's line gives what its Play made ("made": audio nodes and buffers by kind, automation events on audio
# parameters, listeners on the context, posts to the worklet and their bytes; see made_counts.js) and what is still
# alive ("alive": audio nodes and buffers by kind and elements the page made and the script engine has not collected,
# timers waiting, intervals running): a count that rises across full collections is kept by something.
# The web view offers no forced collection ($vm is refused); JSC_smallHeapGrowthFactor=1.03 (and its medium and large
# twins) makes every script engine collect once it has allocated 3 % more than it held at its last collection.
# bench/memory/heap.mjs finds what the page keeps per Play in headless Chromium, by constructor.
# NO_FRAMES=1 gives the page no animation frame (the player's follow loop stands still, the notes play as ever).
# HIDE_VIEW=1 hides the viewer (its tiles are drawn and moved all the same, but nothing of it is painted).
# ENGINE=builtin plays on the built-in voices (the SoundFont is loaded all the same).
# STILL="pulse highlight seek status sampled" keeps those parts of the play view still while the piece plays, or plays
# every voice on the SoundFont ("sampled"; see page.js): which one's removal takes the growth away.
# GC_CHURN_MB=64 makes that much short-lived script garbage after each cycle's reading, so that the page's script
# engine collects: growth that goes away then is native memory held by script objects not yet collected.
# GC_NUDGE_MB=32 makes and drops an array buffer of that size after each cycle's reading (its memory is never
# touched): the engine counts it towards its next collection, as GC_CHURN_MB's garbage, without that garbage (32 MB,
# two runs: +15 and +9 MB over ten cycles, the page's engine collecting in most cycles). The page now makes such a
# nudge itself a few seconds after a run's end (page/src/sound/collect_nudge.js); each cycle's line gives when, in ms
# after its Pause ("nudgedMs"; GC_NUDGE_MB's own nudges are listed there too). bench/memory/nudge_rss.sh shows that
# a nudge raises no resident memory.
# Each cycle's "at play end" column is the total memory as its Play ends, before the pause: the growth of a cycle
# splits into its Play and its pause.
# Each Play's report in the program's log ("page-test played=", its "run") says how it ended: after how many ms and
# seconds of the piece, whether the run's end timer was still set, the player's clock figures and the last places
# that ended that timer.
# Usage: bench/memory/run.sh BUILD_DIR [MIDI_FILE] [CYCLES] [PLAY_SECONDS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
midi=${2:-/usr/share/games/openttd/baseset/openmsx/be_sharp_bw_redfarn.mid}
cycles=${3:-10}
play_s=${4:-4}
cycle_limit_s=${CYCLE_LIMIT_S:-240}
[ -r "$midi" ] || tv_fail "no MIDI file at $midi (install openttd-openmsx or name one)"
command -v pulseaudio >/dev/null || tv_fail "no sound server: install the pulseaudio package (apt-get install pulseaudio)"

source "$here/common.sh"
# The web process's memory by kind of mapping, and its threads.
web_detail_threads() {
  web_detail "$1"
  awk '/^Threads/ { printf ", %d threads", $2 }' "/proc/$1/status" 2>/dev/null
}
# CPU seconds the process used so far (user and system).
cpu_s() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$1/stat" 2>/dev/null || echo 0
}
total_mb() {
  local sum=$(rss_of "$TV_APP_PID") pid
  for pid in $(web_pids); do sum=$((sum + $(rss_of "$pid"))); done
  echo "$sum"
}
web_pids() {
  for pid in $(family "$TV_APP_PID"); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ]; then echo "$pid"; fi
  done
}
# Where the web process's main thread is, when the page stopped reporting.
stalled() {
  echo "cycle $1 did not end within ${cycle_limit_s} s; growth over the cycles done: $((total - ${first:-$total})) MB"
  echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
  # A page held inside the web engine keeps its process; one whose process ended (a crash, or a kill from outside)
  # has none left.
  [ -n "$(web_pids)" ] || echo "no web process is left: it ended (a crash or a kill), the page was not held"
  for pid in $(web_pids); do
    echo "web process $pid: $(awk '{ print "state " $3 ", cpu ticks " $14 + $15 }' "/proc/$pid/stat"); its main thread:"
    if command -v gdb >/dev/null; then
      timeout 60 gdb -p "$pid" -batch -ex "thread apply ${STACK_THREADS:-1} bt ${STACK_FRAMES:-6}" 2>/dev/null | grep '^#' | sed 's/^/  /' || true
    fi
  done
  tv_fail "cycle $1 did not end (the last page report: $(grep -a 'page-test ' "$TV_TMP/app.log" | tail -n1 | cut -c1-300))"
}

{
  printf 'const MIDI_B64 = "%s";\n' "$(base64 -w0 "$midi")"
  printf 'const MIDI_NAME = "%s";\n' "$(basename "$midi")"
  printf 'const ENGINE = "%s";\n' "${ENGINE:-}"
  printf 'const NO_FRAMES = %s;\n' "$([ "${NO_FRAMES:-0}" = 1 ] && echo true || echo false)"
  printf 'const HIDE_VIEW = %s;\n' "$([ "${HIDE_VIEW:-0}" = 1 ] && echo true || echo false)"
  printf 'const STILL = [%s];\n' "$(for part in ${STILL:-}; do printf '"%s",' "$part"; done)"
  printf 'const GC_CHURN_MB = %d;\n' "${GC_CHURN_MB:-0}"
  printf 'const GC_NUDGE_MB = %d;\n' "${GC_NUDGE_MB:-0}"
  printf 'const CYCLES = %d;\nconst PLAY_MS = %d;\n' "$cycles" "$((play_s * 1000))"
  printf 'const PAUSE_MS = %d;\n' "$((${PAUSE_S:-0} * 1000))"
  printf 'const STUCK_CYCLES = [%s];\n' "$(echo ${STUCK_CYCLES:-} | tr ' ' ',')"
  if [ -n "${IDLE_MS:-}${PAUSED_MS:-}" ]; then
    printf 'const IDLE_TIMES = { idleMs: %d, pausedMs: %d };\n' "${IDLE_MS:-5000}" "${PAUSED_MS:-20000}"
  else
    echo 'const IDLE_TIMES = null;'
  fi
  cat "$TV_SOURCE/tests/window/support/destination_inputs.js" "$here/made_counts.js" "$here/import_piece.js" \
    "$here/page.js"
} >"$TV_TMP/bench-page.js"
start_bench "$TV_TMP/bench-page.js"
tv_wait_for_log 'page-test (soundfont|failed)=' 600
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
after_load=$(total_mb)
tv_wait_for_log 'page-test (loaded|failed)=' 600
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
echo "piece: $(basename "$midi") $(tv_page_result loaded)"
after_import=$(total_mb)
tv_wait_for_log 'page-test (played|failed)=' 600
after_play=$(total_mb)
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f %%", (b - a) * 100 / a }'; }
echo "memory once the SoundFont is loaded: $after_load MB; with the piece shown: $after_import MB" \
  "($(percent "$after_load" "$after_import")); while the first Play sounds: $after_play MB" \
  "($(percent "$after_load" "$after_play") from the load, $(percent "$after_import" "$after_play") from the piece" \
  "shown; goal: within 5 %)"
first=""
total=0
replaced=0
printf '%-6s %-9s %8s %8s %8s %8s  %-56s %s\n' cycle "new ctx" "UI MB" "web MB" "total MB" "at play end" \
  "web process MB" "kept by the page"
for n in $(seq "$cycles"); do
  end=$((SECONDS + cycle_limit_s))
  at_play_end=""
  while [ $SECONDS -lt $end ]; do
    if [ -z "$at_play_end" ] && grep -aq "page-test played={\"n\":$n," "$TV_TMP/app.log"; then
      at_play_end=$(total_mb)
    fi
    grep -aq "page-test cycle={\"n\":$n,\|page-test failed=" "$TV_TMP/app.log" && break
    sleep 0.1
  done
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
  line=$(grep -a "page-test cycle={\"n\":$n," "$TV_TMP/app.log" | tail -n1 | sed 's/.*page-test cycle=//' || true)
  [ -n "$line" ] || stalled "$n"
  ui=$(rss_of "$TV_APP_PID")
  web=0
  detail=""
  for pid in $(web_pids); do
    web=$((web + $(rss_of "$pid")))
    detail="$(web_detail_threads "$pid"), cpu $(cpu_s "$pid") s"
  done
  total=$((ui + web))
  [ -n "$first" ] || first=$total
  # Whether this cycle's Play found its context stuck and played on a new one (and whether it went back to the start).
  fresh=no
  grep -q '"replaced":true' <<<"$line" && fresh=yes && replaced=$((replaced + 1))
  grep -q '"rewound":true' <<<"$line" && fresh="$fresh,rew"
  printf '%-6s %-9s %8d %8d %8d %8s  %-56s %s\n' "$n" "$fresh" "$ui" "$web" "$total" "${at_play_end:-?}" "$detail" \
    "$line"
  [ "${JSC_logGC:-0}" != 1 ] || echo "       script engines: $(engine_heaps_now "$TV_TMP/app.log")"
done
run_class=""
[ "${JSC_logGC:-0}" != 1 ] || run_class="; class $(worklet_class "$TV_TMP/app.log")"
echo "growth from the first cycle to the last: $((total - first)) MB (goal: at most 20)$run_class"
[ "${JSC_logGC:-0}" != 1 ] || echo "collections during the cycles: $(collections_in_cycles "$TV_TMP/app.log")"
suspends=$(sed -n 's/.*"suspends":\([0-9]*\).*/\1/p' <<<"$line")
echo "contexts replaced (found stuck at a Play): $replaced of $cycles cycles, after ${suspends:-?} suspends"
echo "suspends with an input on the destination: $(sed -n 's/.*"fedSuspends":\([0-9]*\).*/\1/p' <<<"$line")"
echo "ringbuffer warnings in the output: $(grep -ac 'Ringbuffer full' "$TV_TMP/app.log")"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
tv_stop_program
[ -z "${KEEP_LOG:-}" ] || cp "$TV_TMP/app.log" "$KEEP_LOG"
