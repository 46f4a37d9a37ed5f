#!/usr/bin/env bash
# Where the start-up goes, by the page's own clock: for each build given, alternated start by start under Xvfb, the
# medians of process start to the navigation's start (the window and the web process), then from the navigation's
# start: the document parsed, its scripts run (parsed to DOMContentLoaded: the main script's fetch, reading and
# installs), the load event, and the areas installed after the first paint. A build compared with another (main's)
# under the same load shows what a change of the page did, apart from the process start-up that varies most.
# Usage: bench/startup/phases.sh RUNS BUILD_DIR...
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:?usage: phases.sh RUNS BUILD_DIR...}
shift
source "$here/../../tests/window/support/lib.sh" "${1:?usage: phases.sh RUNS BUILD_DIR...}"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
tv_page_script "$here/phases.js"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  for build in "$@"; do
    rm -rf "$TV_TMP/home"
    TV_BUILD=$(cd "$build" && pwd)
    start=$(date +%s%3N)
    tv_start_program
    tv_wait_for_log 'page-test done' 120
    echo "$TV_BUILD $start $(tv_page_result phases)" >>"$TV_TMP/phases.txt"
    tv_stop_program
  done
done
/usr/bin/python3 - "$TV_TMP/phases.txt" <<'PY'
import json, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    build, start, text = line.split(" ", 2)
    p = json.loads(text)
    rows.setdefault(build, []).append([p["origin"] - int(start), p["parsed"], p["scripts"], p["load"], p["later"]])
print("median ms: start to navigation | from the navigation: parsed, scripts (parsed to DOMContentLoaded), load, "
      "later areas installed")
for build, runs in rows.items():
    m = [statistics.median(col) for col in zip(*runs)]
    print(f"  {build} ({len(runs)} starts): {m[0]:.0f} | {m[1]:.0f}, {m[2]:.0f}, {m[3]:.0f}, {m[4]:.0f}")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
