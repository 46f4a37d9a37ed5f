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
  echo "round $i: $row"
  rows+=("$row")
done
printf '%s\n' "${rows[@]}" | /usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in sys.stdin]
ms = [r["ms"] for r in rows]
paint = statistics.median_low(r["lastPaintMs"] for r in rows)
print("midi_import (real window): import to tiles over %d rounds: median %.0f ms, min %.0f ms, max %.0f ms (all: %s);"
      " last full paint median %.0f ms; full paints per import: %s; tiles %d; load average %s at the start"
      % (len(rows), statistics.median_low(ms), min(ms), max(ms), " ".join("%.0f" % m for m in ms), paint,
         " ".join(str(r["paints"]) for r in rows), rows[0]["tiles"], sys.argv[1]))
' "$load"
