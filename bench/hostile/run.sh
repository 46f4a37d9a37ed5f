#!/usr/bin/env bash
# The style analysis of a folder with 200 hostile files beside its intact ones, against the intact ones alone:
# time (goal: at most 2x) and peak resident memory (goal: flat).
# Usage: bench/hostile/run.sh BUILD_DIR [INTACT_FILES]
set -euo pipefail
build=${1:-build}
exec taskset -c 0 "$build/bench_hostile" "${2:-200}"
