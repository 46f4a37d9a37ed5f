#!/usr/bin/env bash
# Where the page's own start-up time goes, module by module: the page of a source tree, built unminified with a mark
# at each module boundary and a probe first in its head (marks.mjs, marks_probe.js), served by the bare window of
# page_parts.sh (dist_page.c, no backend and no host scripts) under Xvfb. Prints the medians over the starts: each
# area's and module's top level, the start-up hooks, and the calls that made the engine resolve styles or lay out
# (the probe's own wrapping costs a little; compare trees measured the same way, not with run.sh's figures).
# The raw marks stay in test-output/startup-marks.txt.
# Usage: bench/startup/marks.sh SOURCE_TREE [RUNS]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/window/support/lib.sh" "$here/../.."
tree=$(cd "${1:?usage: marks.sh SOURCE_TREE [RUNS]}" && pwd)
runs=${2:-7}
node "$here/marks.mjs" make "$tree" "$TV_TMP/page" || tv_fail "cannot build the marked page of $tree"
cc -O2 -o "$TV_TMP/dist_page" "$here/dist_page.c" $(pkg-config --cflags --libs webkit2gtk-4.1) || tv_fail "cannot build dist_page"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runs"); do
  export HOME=$TV_TMP/home
  rm -rf "$HOME" && mkdir -p "$HOME"
  "$TV_TMP/dist_page" "$TV_TMP/page/page/dist" >"$TV_TMP/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 3000); do grep -aq TVMARKS "$TV_TMP/out.log" && break; sleep 0.01; done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  grep -a TVMARKS "$TV_TMP/out.log" >>"$TV_TMP/marks.txt" || tv_fail "no marks from the page: $(tail -n 5 "$TV_TMP/out.log")"
done
cp "$TV_TMP/marks.txt" "$TV_OUTPUT/startup-marks.txt"
node "$here/marks.mjs" sum "$TV_TMP/marks.txt"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
