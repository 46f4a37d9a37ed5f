#!/usr/bin/env bash
# SoundFont ready in the real window against its floor, measured in the same page: the floor is the delivery of the
# file as one body by a bare loopback HTTP server (floor_server.c) plus js-synthesizer's own load of the bytes; the
# program's figure is its preview synthesizer made ready the page's own way. Also the delivery alone through the asset
# scheme (the way before the loopback listener) in the first run.
# Usage: bench/soundfont/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
soundfont="$TV_BUILD/assets/soundfonts/FluidR3_GM.sf2"
[ -f "$soundfont" ] || tv_fail "no SoundFont at $soundfont"
cc -O2 -o "$TV_TMP/floor_server" "$here/floor_server.c" || tv_fail "cannot build the floor server"
"$TV_TMP/floor_server" "$soundfont" >"$TV_TMP/floor.port" &
TV_PIDS+=($!)
for _ in $(seq 100); do [ -s "$TV_TMP/floor.port" ] && break; sleep 0.05; done
port=$(head -n1 "$TV_TMP/floor.port")
tv_start_display
load=$(cut -d' ' -f1 /proc/loadavg)

results=()
for i in $(seq "$runs"); do
  rm -rf "$TV_TMP/home"
  {
    echo "window.__benchFloorUrl = 'http://127.0.0.1:$port/sf2';"
    [ "$i" = 1 ] && echo "window.__benchAssetScheme = true;"
    cat "$here/page.js"
  } >"$TV_TMP/bench.js"
  tv_page_script "$TV_TMP/bench.js"
  tv_start_program
  result=$(tv_page_result soundfont 180)
  tv_stop_program
  echo "run $i: $result"
  results+=("$result")
done

printf '%s\n' "${results[@]}" | /usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(line) for line in sys.stdin]
bad = [r["error"] for r in rows if "error" in r]
if bad: sys.exit("bench failed: " + bad[0])
floor = statistics.median(r["floor"]["total"] for r in rows)
prog = statistics.median(r["program"]["total"] for r in rows)
mb = rows[0]["floor"]["bytes"] / 1e6
print(f"SoundFont ({mb:.0f} MB) ready, median of {len(rows)} runs, load average {sys.argv[1]} at the start:")
print(f"  floor (one-body fetch {statistics.median(r[\"floor\"][\"fetch\"] for r in rows):.0f} ms + synthesizer load "
      f"{statistics.median(r[\"floor\"][\"load\"] for r in rows):.0f} ms): {floor:.0f} ms")
print(f"  program ({rows[0][\"program\"][\"url\"].split(\":\")[0]} delivery, worklet start, load): {prog:.0f} ms")
print(f"  ratio {prog / floor:.2f} (goal: at most 1.2)")
a = rows[0].get("assetScheme")
if a: print(f"  for comparison, the asset scheme delivers it in {a[\"fetch\"]:.0f} ms ({a[\"bytes\"] / a[\"fetch\"] / 1e3:.0f} MB/s)")
' "$load"
