#!/usr/bin/env bash
# The player's look-ahead scheduler in headless Chromium: how early each note reaches the engine against the audio
# clock over a 2-minute piece, and main-thread script time per animation frame while a 2,000-note piece plays.
# Usage: bench/scheduler/run.sh [BUILD_DIR] [MINUTES] [FIGURES: learn,play,play100,jitter; first or first-at-once]
set -euo pipefail
cd "$(dirname "$0")/../.."
node page/build.mjs
exec node bench/scheduler/run.mjs "${2:-2}" "${3:-learn,play,play100,jitter}"
