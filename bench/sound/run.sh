#!/usr/bin/env bash
# Page start to SoundFont ready, and the page's memory after loading it, in headless Chromium.
# Usage: bench/sound/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
node page/build.mjs
exec node bench/sound/run.mjs "${2:-3}"
