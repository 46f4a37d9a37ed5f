#!/usr/bin/env bash
# Sampled voices: choosing a pack to "Ready", decode time per MB of samples, and a sample's transfer through the
# byte-list command against the asset URL; and parsing a 211 KB and a 2 MB program (bench/sfz/parse.mjs, which also
# measures an older copy of the parser: node bench/sfz/parse.mjs DIR_OF_ITS_SFZ_MODULES).
# Usage: bench/sfz/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/sfz/parse.mjs
node page/build.mjs
exec node bench/sfz/run.mjs "${1:-build}" "${2:-3}"
