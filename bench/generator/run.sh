#!/usr/bin/env bash
# The generator's builders in node: how many parts per second each makes for a 64-bar song.
# Usage: bench/generator/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
for bench in bench/generator/*.mjs; do
  echo "== ${bench}"
  node "$bench" "${2:-40}"
done
