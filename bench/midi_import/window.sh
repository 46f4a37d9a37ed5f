#!/usr/bin/env bash
# Import-to-tiles time of the same 1 MB file as run.mjs, in the real program's window under Xvfb: the program is
# started afresh for each round and the file imported once its page has settled. Prints the figures of run.mjs.
# Usage: bench/midi_import/window.sh BUILD_DIR [ROUNDS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
rounds=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
{
  node --input-type=module -e "
    import { bigSong } from '$here/big_song.mjs';
    process.stdout.write('window.tvBenchMidi = \"' + Buffer.from(bigSong()).toString('base64') + '\";\n');
  "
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
  rows+=("$row")
done
printf '%s\n' "${rows[@]}" | /usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in sys.stdin]
ms = sorted(r["ms"] for r in rows)
print(f"midi_import (real window): import to tiles over {len(rows)} rounds: median {statistics.median_low(ms):.0f} ms,"
      f" min {ms[0]:.0f} ms, max {ms[-1]:.0f} ms (all: {\" \".join(f\"{m:.0f}\" for m in (r[\"ms\"] for r in rows))});"
      f" last full paint median {statistics.median_low(r[\"lastPaintMs\"] for r in rows):.0f} ms;"
      f" full paints per import: {\" \".join(str(r[\"paints\"]) for r in rows)}; tiles {rows[0][\"tiles\"]};"
      f" load average {sys.argv[1]} at the start")
' "$load"
