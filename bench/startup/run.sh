#!/usr/bin/env bash
# Time from process start to the page's load event, over several starts of the real program under Xvfb.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-7}
tv_start_display
times=()
for i in $(seq "$runs"); do
  rm -rf "$TV_TMP/home"
  start=$(date +%s%N)
  tv_start_program
  tv_wait_for_log 'page loaded uri=' 30
  end=$(date +%s%N)
  tv_stop_program
  times+=($(( (end - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "startup to page load (ms) over $runs runs: median ${sorted[$((runs / 2))]}, min ${sorted[0]}, max ${sorted[$((runs - 1))]}"
