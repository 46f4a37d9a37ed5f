#!/usr/bin/env bash
# A played note's pop-up in headless Chromium (no GPU: effects are painted in software): main-thread time per frame
# while pop-ups run over the highlighted tile, as shipped and with the effects off (the floor), and their ratio.
# Goal: under 20 ms a frame as shipped. Usage: bench/popup/run.sh [BUILD_DIR] [POPUPS]
set -euo pipefail
cd "$(dirname "$0")/../.."
node page/build.mjs
exec node bench/popup/run.mjs "${2:-8}"
