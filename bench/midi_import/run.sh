#!/usr/bin/env bash
# Import-to-tiles time of a 1 MB multi-track MIDI file in headless Chromium: the file input's change to the chosen
# track shown as tiles (the first frame drawn after them). Goal: under 300 ms. Usage: bench/midi_import/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
node page/build.mjs
exec node bench/midi_import/run.mjs "${2:-7}"
