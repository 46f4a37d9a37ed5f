#!/usr/bin/env bash
# Import-to-tiles time of the same 1 MB file as run.mjs, in the real program's window under Xvfb: the program is
# started afresh for each round and the file imported once its page has settled (with --during-load, as soon as the
# page can import, while the SoundFont still loads). Prints when the tiles were painted, when the first frame after
# them was drawn (the figure run.mjs prints) and the page's holds between frames in that span. Then the floor: run.mjs's
# import in headless Chromium of the page this build embeds (its checkout's page/dist), in the same run, and the ratio.
# Usage: bench/midi_import/window.sh BUILD_DIR [ROUNDS] [--during-load]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
rounds=${2:-7}
during=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
{
  node --input-type=module -e "
    import { bigSong } from '$here/big_song.mjs';
    process.stdout.write('window.tvBenchMidi = \"' + Buffer.from(bigSong()).toString('base64') + '\";\n');
  "
  [ "$during" = --during-load ] && echo 'window.tvBenchDuringLoad = true;'
  cat "$here/window_import.js"
} >"$TV_TMP/bench.js"
tv_page_script "$TV_TMP/bench.js"
tv_start_display
load=$(cut -d' ' -f1 /proc/loadavg)
rows=()
for i in $(seq "$rounds"); do
  rm -rf "$TV_TMP/home"
  tv_start_program
  row=$(tv_page_result import 600)
  tv_stop_program
  grep -q '"error"' <<<"$row" && tv_fail "round $i: $row"
  echo "round $i: $row"
  rows+=("$row")
done
summary=$(printf '%s\n' "${rows[@]}" | /usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in sys.stdin]
med = lambda key: statistics.median_low(r[key] for r in rows)
after = [max([h[1] for h in r["holds"] if h[0] + h[1] > r["tilesMs"]] or [0]) for r in rows]
print("midi_import (real window%s), %d rounds: tiles painted median %d ms (%s); first frame after the tiles median %d ms"
      " (%s; goal 1.5x the headless figure); longest hold of the page after the tiles median %d ms (%s);"
      " last full paint median %d ms; full paints per import: %s; tiles %d; at the choice: %s; load average %s at the start"
      % (", import during the SoundFont load" if sys.argv[2] else "", len(rows), med("tilesMs"),
         " ".join(str(r["tilesMs"]) for r in rows), med("ms"), " ".join(str(r["ms"]) for r in rows),
         statistics.median_low(after), " ".join(map(str, after)), med("lastPaintMs"),
         " ".join(str(r["paints"]) for r in rows), rows[0]["tiles"], "; ".join(sorted({r["audio"] for r in rows})), sys.argv[1]))
' "$load" "$during")
echo "$summary"
window_ms=$(sed -n 's/.*first frame after the tiles median \([0-9]*\) ms.*/\1/p' <<<"$summary")
dist="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$TV_BUILD/CMakeCache.txt")/page/dist"
headless=$(TV_DIST=$dist node "$here/run.mjs" "$rounds") || tv_fail "the headless floor did not run: $headless"
echo "$headless"
floor_ms=$(sed -n 's/.* rounds: median \([0-9]*\) ms.*/\1/p' <<<"$headless" | head -n1)
[ -n "$window_ms" ] && [ -n "$floor_ms" ] || tv_fail "no median to compare"
awk -v w="$window_ms" -v f="$floor_ms" 'BEGIN { printf "real window %d ms, headless (floor) %d ms, ratio %.2f (goal: at most 1.5)\n", w, f, w / f }'
