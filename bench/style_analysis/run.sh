#!/usr/bin/env bash
# A folder's style analysis (with its answer text) against the bare event walk over the same files, and its peak
# memory over generated folders of growing size.
# Usage: bench/style_analysis/run.sh BUILD_DIR [FOLDER] [ROUNDS] [FILES]
set -euo pipefail
build=${1:-build}
shift || true
exec "$build/bench_style_analysis" "$@"
