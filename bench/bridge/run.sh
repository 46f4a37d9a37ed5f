#!/usr/bin/env bash
# Round trips of a small command from the real page: median and p99 latency, calls per second one after another and
# with all calls in flight at once; then the dispatcher alone, without a page. Goal: median under 1 ms.
# Usage: bench/bridge/run.sh BUILD_DIR. performance.now() in the web view has 1 ms steps, so the per-call figures
# are quantised; the per-second figures are not.
source "$(dirname "$0")/../../tests/window/support/lib.sh"

printf 'window.tvBenchRounds = %s;\n' "${TV_BENCH_ROUNDS:-2000}" >"$TV_TMP/bench.js"
cat "$(dirname "$0")/page_roundtrip.js" >>"$TV_TMP/bench.js"
tv_page_script "$TV_TMP/bench.js"
tv_start_display
tv_start_program
echo "page round trips (greet): $(tv_page_result bench 120)"
tv_stop_program
"$TV_BUILD/bench_bridge"
