#!/usr/bin/env bash
# Sampled voices: choosing a pack to "Ready", decode time per MB of samples, and a sample's transfer through the
# byte-list command against the asset URL.
# Usage: bench/sfz/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
node page/build.mjs
exec node bench/sfz/run.mjs "${1:-build}" "${2:-3}"
