#!/usr/bin/env bash
# Live latency in the real window: from a note played by the fake instrument at the platform layer (the time the
# backend logs as it hands the message to the open port) to its score pop-up in the page (a MutationObserver's wall
# clock). Both sides read the machine's wall clock. Prints median, p90, max and count, once with the page as it is
# and once with its CSS effects off (under Xvfb they are painted in software on the page's main thread).
# Goal: median under 20 ms.
# Usage: bench/live_latency/run.sh BUILD_DIR [NOTES]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
NOTES=${2:-50}
BUILD=$1

# measure LABEL PLAIN: one program run; prints the figures.
measure() {
  rm -f "$TV_TMP/feed"
  mkfifo "$TV_TMP/feed"
  { printf 'window.tvBenchNotes = %s; window.tvBenchPlain = %s;\n' "$NOTES" "$2"
    cat "$TV_SOURCE/tests/window/scripts/live_common.js" "$TV_SOURCE/bench/live_latency/page_latency.js"; } >"$TV_TMP/bench.js"
  tv_page_script "$TV_TMP/bench.js"
  TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=$TV_TMP/feed tv_start_program
  exec 7<>"$TV_TMP/feed"  # read-write: opening does not wait for the program
  tv_wait_for_log 'page-test (ready|failed)=' 180
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
  local start=$(($(date +%s%3N) + 500)) i
  for i in $(seq 0 $((NOTES - 1))); do echo "at $((start + 250 * i)) 90 3c 64"; done >&7
  tv_wait_for_log 'page-test done' $((NOTES / 4 + 30))
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
  exec 7>&-
  grep -a 'fake instrument played 90 3c 64 at ' "$TV_TMP/app.log" | sed 's/.* at \([0-9]*\) ms.*/\1/' >"$TV_TMP/played"
  tv_page_result popups | /usr/bin/python3 "$TV_SOURCE/bench/live_latency/figures.py" "$1" "$TV_TMP/played"
  tv_stop_program
}

tv_start_display
measure "page as it is" false
measure "effects off  " true
