#!/usr/bin/env bash
# What the program adds to its page's start-up: the program of a build against a bare WebKitGTK window serving the
# same page (the build's page/dist) over the same scheme with no backend and no host scripts (dist_page.c),
# alternated start by start under Xvfb. For each, the medians of process start to the navigation's start, then from
# the navigation's start to the document's arrival, the document parsed, DOMContentLoaded and the load event, each
# read from the page (native_part.js); the last line is the program's excess in each column. The bare window gets the
# probe as the first script of its document, the program as its page test script.
# Usage: bench/startup/native_part.sh BUILD_DIR [RUNS]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/window/support/lib.sh" "${1:?usage: native_part.sh BUILD_DIR [RUNS]}"
runs=${2:-9}
dist="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$TV_BUILD/CMakeCache.txt")/page/dist"
[ -f "$dist/index.html" ] || tv_fail "no page at $dist"
cc -O2 -o "$TV_TMP/dist_page" "$here/dist_page.c" $(pkg-config --cflags --libs webkit2gtk-4.1) || tv_fail "cannot build dist_page"
cp -r "$dist" "$TV_TMP/page"
{ echo '<script>'; cat "$here/native_part.js"; echo '</script>'; } >"$TV_TMP/probe.html"
sed -i "0,/<head>/{/<head>/r $TV_TMP/probe.html
}" "$TV_TMP/page/index.html"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
tv_page_script "$here/native_part.js"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each start gets a fresh home of its own: the web view's helper processes of the last start may still be writing in
# theirs for a moment after it ended.
for round in $(seq "$runs"); do
  start=$(date +%s%3N)
  tv_start_program "$TV_TMP/home-program-$round"
  echo "program $start $(tv_page_result phases 120)" >>"$TV_TMP/phases.txt"
  tv_stop_program
  export HOME=$TV_TMP/home-bare-$round
  mkdir -p "$HOME"
  start=$(date +%s%3N)
  "$TV_TMP/dist_page" "$TV_TMP/page" >"$TV_TMP/bare.log" 2>&1 &
  pid=$!
  for _ in $(seq 6000); do grep -aq TVPHASES "$TV_TMP/bare.log" && break; sleep 0.01; done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  grep -aq TVPHASES "$TV_TMP/bare.log" || tv_fail "no phases from the bare window: $(tail -n 5 "$TV_TMP/bare.log")"
  echo "bare $start $(grep -a TVPHASES "$TV_TMP/bare.log" | head -n1 | sed 's/.*TVPHASES //')" >>"$TV_TMP/phases.txt"
done
/usr/bin/python3 - "$TV_TMP/phases.txt" <<'PY'
import json, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    who, start, text = line.split(" ", 2)
    p = json.loads(text)
    rows.setdefault(who, []).append([p["origin"] - int(start), p["document"], p["parsed"], p["ready"], p["load"]])
medians = {who: [statistics.median(col) for col in zip(*runs)] for who, runs in rows.items()}
print("median ms: start to navigation | from the navigation: document arrived, parsed, DOMContentLoaded, load")
for who, m in medians.items():
    print(f"  {who:8} ({len(rows[who])} starts): {m[0]:.0f} | {m[1]:.0f}, {m[2]:.0f}, {m[3]:.0f}, {m[4]:.0f}")
d = [p - b for p, b in zip(medians["program"], medians["bare"])]
print(f"  program's excess: {d[0]:+.0f} | {d[1]:+.0f}, {d[2]:+.0f}, {d[3]:+.0f}, {d[4]:+.0f}")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
