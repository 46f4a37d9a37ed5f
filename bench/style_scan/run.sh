#!/usr/bin/env bash
# MIDI bytes read and extracted per second on one core (goal: at least 200 MB/s for reader and extraction).
# Usage: bench/style_scan/run.sh BUILD_DIR [FOLDER] [SECONDS]
set -euo pipefail
build=${1:-build}
shift || true
exec taskset -c 0 "$build/bench_style_scan" "$@"
