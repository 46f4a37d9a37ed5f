#!/usr/bin/env bash
# The backing-track generator's part builders, then the lead: parts per second for a 64-bar song, per builder, in node.
# Usage: bench/generator/run.sh [BUILD_DIR] [SECONDS_PER_BUILDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/generator/run.mjs "${2:-2}"
node bench/generator/lead.mjs
