#!/usr/bin/env bash
# Generated multi-track MIDI files analysed into one style profile: files per second on one core (goal: at least
# 1,000) and the peak resident memory after 1/4, 1/2 and all of the files (goal: it does not grow with the count).
# Usage: bench/style_profile/run.sh BUILD_DIR [FILES]
set -euo pipefail
build=${1:-build}
exec taskset -c 0 "$build/bench_style_profile" "${2:-1000}"
