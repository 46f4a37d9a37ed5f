#!/usr/bin/env bash
# Where the memory of the first Play goes: the real program under Xvfb loads the SoundFont, imports a MIDI piece (the
# Home import window), which plays by itself after the count-down, and pauses it (first_play.js drives the page). At
# each step it prints the resident memory of the program, its web process and its network process, the web process's
# memory by kind of mapping, the lowest, median and highest total over the next SETTLE_S seconds (and the lowest of
# their last half), and the page's census: canvases and decoded pictures still alive, the synthesizer's WebAssembly
# memory and files, the audio contexts made. The last lines compare each step's lowest total (what it keeps) with the
# SoundFont loaded, and give the first Play's figure with the readings' uncertainty and the peak while playing. A step
# that never comes (the SoundFont not loaded, a Play that does not sound) fails the run with where the page stood,
# and no figure.
# Usage: bench/memory/first_play.sh BUILD_DIR [MIDI_FILE] [SETTLE_S (20)]; JSC_logGC=1 adds the script engines' heaps.
source "$(dirname "$0")/../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
midi=${2:-/usr/share/games/openttd/baseset/openmsx/be_sharp_bw_redfarn.mid}
settle_s=${3:-20}
[ -r "$midi" ] || tv_fail "no MIDI file at $midi (install openttd-openmsx or name one)"
command -v pulseaudio >/dev/null || tv_fail "no sound server: install the pulseaudio package (apt-get install pulseaudio)"

source "$here/common.sh"
pid_of() {
  for pid in $(family "$TV_APP_PID"); do
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$1" ]; then echo "$pid"; fi
  done
}
line() {
  local ui web net total
  ui=$(rss_of "$TV_APP_PID")
  web=$(rss_of "$(pid_of WebKitWebProces)")
  net=$(rss_of "$(pid_of WebKitNetworkPr)")
  total=$((ui + web + net))
  printf '%-22s program %4d  web %4d  network %3d  total %4d MB  web: %s\n' "$1" "$ui" "$web" "$net" "$total" \
    "$(web_detail "$(pid_of WebKitWebProces)")"
}

{
  printf 'const MIDI_B64 = "%s";\n' "$(base64 -w0 "$midi")"
  printf 'const MIDI_NAME = "%s";\n' "$(basename "$midi")"
  printf 'const SETTLE_MS = %d;\n' "$((settle_s * 1000))"
  cat "$here/import_piece.js" "$here/first_play.js"
} >"$TV_TMP/bench-page.js"
start_bench "$TV_TMP/bench-page.js"
# Each step is read at once, then every half second until the page's census SETTLE_S seconds later: the lowest
# reading is what the step keeps once the script engines have collected their garbage (they collect when they
# choose, so a single reading can hold a few hundred MB of garbage), the highest what it costs on the way.
# The web and network processes are looked up once per step (a walk of the process tree takes seconds on a loaded
# machine).
total_now() { echo $(($(rss_of "$TV_APP_PID") + $(rss_of "$web_pid") + $(rss_of "$net_pid"))); }
# With JSC_logGC=1 in the environment the script engines log each collection: the heap of each engine (the page's,
# the synthesizer worklet's) after its last collection, and its largest size before one, in MB.
engine_heaps() {
  awk '/\[GC<0x[0-9a-f]+>: START M / { match($0, /GC<0x[0-9a-f]+>/); vm = substr($0, RSTART + RLENGTH - 7, 6)
         before = $0; sub(/.*START M /, "", before); before = int(before / 1024); if (before > peak[vm]) peak[vm] = before }
       /\[GC<0x[0-9a-f]+>: .*=> [0-9]+kb, p=/ { match($0, /GC<0x[0-9a-f]+>/); vm = substr($0, RSTART + RLENGTH - 7, 6)
         after = $0; sub(/.*=> /, "", after); live[vm] = int(after / 1024) }
       END { for (vm in live) printf "%s: %d MB after (before one: up to %d)  ", vm, live[vm], peak[vm] }' "$TV_TMP/app.log"
}
# The totals read over a step's window: lowest, median, highest, and the lowest of the window's last half. A lowest
# that the last half also reaches (within a few MB) is what the step keeps once the engines have collected; a last
# half well above it means the reading had not settled (a collection freed memory only once, or memory still grew).
window_stats() {
  printf '%s\n' "$@" | awk '{ v[NR] = $1 }
    END { n = NR; half = int(n / 2) + 1; lo = v[1]; hi = v[1]; late = v[half]
          for (i = 1; i <= n; i++) { if (v[i] < lo) lo = v[i]; if (v[i] > hi) hi = v[i]; if (i >= half && v[i] < late) late = v[i] }
          print lo, hi, late, n }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
census_of() { grep -a "page-test census={\"name\":\"$1\"" "$TV_TMP/app.log" | tail -n1 | sed 's/.*page-test census=//'; }
# A step that never came (the SoundFont not loaded, a first Play that does not sound) ends the run without a figure.
no_figure() { tv_fail "no figure: $(tv_page_result failed | sed 's/^{"error":"//; s/"}$//')"; }
summary=()
for name in soundfont playing paused; do
  tv_wait_for_log "page-test stage=\\{\"name\":\"$name\"|page-test failed=" 900
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && no_figure
  web_pid=$(pid_of WebKitWebProces)
  net_pid=$(pid_of WebKitNetworkPr)
  # Read in the background from now to the census: the step's own line (the web process's mappings) takes seconds.
  (while :; do total_now; sleep 0.5; done) >"$TV_TMP/readings" &
  sampler=$!
  TV_PIDS+=($sampler)
  line "$name"
  while ! grep -aq "page-test census={\"name\":\"$name\"\\|page-test failed=" "$TV_TMP/app.log"; do sleep 0.5; done
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && no_figure
  mapfile -t readings <"$TV_TMP/readings"
  readings+=("$(total_now)")
  line "$name +${settle_s}s"
  # The script engine's large regions (its cage of array buffers): the SoundFont's pieces stay there as garbage until
  # the page's engine collects, which an idle page may not do for minutes.
  big=$(web_detail "$web_pid" | awk '{ print $2 }')
  read -r low high late count <<<"$(window_stats "${readings[@]}")"
  mid=$(median "${readings[@]}")
  echo "  total over the ${settle_s} s ($count readings): lowest $low MB, median $mid MB, highest $high MB;" \
    "lowest of the last half $late MB"
  heaps=$(engine_heaps)
  [ -z "$heaps" ] || echo "  script heaps: $heaps"
  echo "  page: $(census_of "$name" | cut -c1-600)"
  summary+=("$name $low $late $mid $high ${big:-0}")
done
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f %%", (b - a) * 100 / a }'; }
read -r _ loaded loaded_late _ _ loaded_big <<<"${summary[0]}"
for entry in "${summary[@]}"; do
  read -r step low late mid high _ <<<"$entry"
  printf 'lowest total %-10s %5d MB (%s from the SoundFont loaded); last half %5d, median %5d, highest %5d MB\n' \
    "$step" "$low" "$(percent "$loaded" "$low")" "$late" "$mid" "$high"
done
read -r _ played played_late _ peak played_big <<<"${summary[1]}"
# The goal compares what the first Play keeps with what the SoundFont loaded keeps. The lowest of each window is that
# figure when the window's last half reaches it again: the gap between the two is the reading's own uncertainty.
unsettled=$(((loaded_late - loaded) > (played_late - played) ? loaded_late - loaded : played_late - played))
echo "first Play vs SoundFont loaded: $played vs $loaded MB, $(percent "$loaded" "$played") (goal: within 5 %);" \
  "uncertainty of the readings $unsettled MB ($(percent "$loaded" $((loaded + unsettled))));" \
  "peak while playing $peak MB ($(percent "$loaded" "$peak"))"
# Both readings must hold the same garbage: a SoundFont step read before its pieces were collected and a Play step
# read after (or the reverse) differ by the file's size or twice that, whatever the first Play keeps.
if [ $((loaded_big - played_big)) -gt 50 ] || [ $((played_big - loaded_big)) -gt 50 ]; then
  echo "NOT COMPARABLE: the script engine's large regions hold $loaded_big MB at the SoundFont step and $played_big MB" \
    "at the first Play (uncollected SoundFont pieces in one of them): run again"
fi
# A context that the web view left stuck at the first Play's resume (its clock standing still) is closed and the
# Play takes a new one, with a second synthesizer and a second load of the SoundFont; the closed one's worklet, its
# synthesizer's memory and the file's garbage go only once the page's script engine collects the closed context.
# Such a run measures that recovery, not what the first Play keeps.
made=$(census_of playing | sed -n 's/.*"contexts":"\([^"]*\)".*/\1/p')
if [[ " $made " == *" closed "* ]]; then
  echo "NOT COMPARABLE: the first Play found its audio context stuck and played on a new one (contexts made: $made;" \
    "$(grep -ac 'audio clock failed' "$TV_TMP/app.log") stuck-clock lines in the log): run again"
fi
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -z "${FIRST_PLAY_LOG:-}" ] || cp "$TV_TMP/app.log" "$FIRST_PLAY_LOG"
tv_stop_program
