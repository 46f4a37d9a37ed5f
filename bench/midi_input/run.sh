#!/usr/bin/env bash
# Latency of one played note through the instrument input, measured over the scripted platform.
# Usage: bench/midi_input/run.sh BUILD_DIR [NOTES]
set -euo pipefail
"$1/bench_midi_input" "${2:-50000}"
