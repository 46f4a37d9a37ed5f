#!/usr/bin/env bash
# SoundFont ready in the real window against its floor, measured in the same page: the program's figure is its own
# start-up load (from its first request for the file until its synthesizer holds the SoundFont); the floor, measured
# after it, is the delivery of the file as one body by a bare loopback HTTP server (floor_server.c) plus
# js-synthesizer's own load of the bytes. The first run also times the delivery alone through the asset scheme (the
# way before the loopback listener).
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
med = lambda f: statistics.median(f(r) for r in rows)
floor = med(lambda r: r["floor"]["total"])
fetch, load = med(lambda r: r["floor"]["fetch"]), med(lambda r: r["floor"]["load"])
since_start = med(lambda r: r["program"]["sincePageStart"])
timed = [r["program"]["sinceFetch"] for r in rows if r["program"]["sinceFetch"] is not None]
mb = rows[0]["floor"]["bytes"] / 1e6
way = rows[0]["program"]["url"]
print(f"SoundFont ({mb:.0f} MB) ready, median of {len(rows)} runs, load average {sys.argv[1]} at the start:")
print(f"  floor (one-body fetch {fetch:.0f} ms + synthesizer load {load:.0f} ms): {floor:.0f} ms")
print(f"  program (start-up load from {way}): ready {since_start:.0f} ms after the page started")
if timed:
    prog = statistics.median(timed)
    print(f"  program from its first request for the file: {prog:.0f} ms, ratio {prog / floor:.2f} (goal: at most 1.2)")
else:
    print(f"  (no resource timing for that URL) ratio from the page start {since_start / floor:.2f} (goal: at most 1.2)")
a = rows[0].get("assetScheme")
if a:
    rate = a["bytes"] / a["fetch"] / 1e3
    took = a["fetch"]
    print(f"  for comparison, the asset scheme delivers it in {took:.0f} ms ({rate:.0f} MB/s)")
' "$load"
