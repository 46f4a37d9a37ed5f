#!/usr/bin/env bash
# Live latency in the real window: from a note played by the fake instrument at the platform layer (the time the
# backend logs as it hands the message to the open port) to its score pop-up in the page (a MutationObserver's wall
# clock). Both sides read the machine's wall clock. Prints median, p90, max and count. Goal: median under 20 ms.
# Usage: bench/live_latency/run.sh BUILD_DIR [NOTES]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
NOTES=${2:-50}

mkfifo "$TV_TMP/feed"
{ printf 'window.tvBenchNotes = %s;\n' "$NOTES"; cat "$TV_SOURCE/tests/window/scripts/live_common.js" \
  "$(dirname "$0")/page_latency.js"; } >"$TV_TMP/bench.js"
tv_page_script "$TV_TMP/bench.js"
tv_start_display
export TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=$TV_TMP/feed
tv_start_program
exec 7<>"$TV_TMP/feed"

tv_wait_for_log 'page-test (ready|failed)=' 180
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
start=$(( $(date +%s%3N) + 500 ))
for i in $(seq 0 $((NOTES - 1))); do echo "at $((start + 250 * i)) 90 3c 64"; done >&7
tv_wait_for_log 'page-test done' $((NOTES / 4 + 30))
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
exec 7>&-

grep -a 'fake instrument played 90 3c 64 at ' "$TV_TMP/app.log" | sed 's/.* at \([0-9]*\) ms.*/\1/' >"$TV_TMP/played"
tv_page_result popups | /usr/bin/python3 -c '
import json, statistics, sys
played = [int(line) for line in open(sys.argv[1]) if line.strip()]
shown = json.load(sys.stdin)
# Each played note is matched with the first pop-up after it, before the next note is played.
bounds = played[1:] + [float("inf")]
matched = (next((s - p for s in shown if p <= s < nxt), None) for p, nxt in zip(played, bounds))
lat = sorted(v for v in matched if v is not None)
if not lat:
    sys.exit("no pop-up appeared")
p90 = lat[min(len(lat) - 1, round(0.9 * (len(lat) - 1)))]
print(f"live latency, played note to pop-up (ms): median {statistics.median(lat):.1f}  p90 {p90}  max {lat[-1]}  "
      f"count {len(lat)} (notes played {len(played)}, pop-ups {len(shown)})")
' "$TV_TMP/played"
tv_stop_program
