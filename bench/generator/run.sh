#!/usr/bin/env bash
# The backing-track generator: its part builders and the lead in node (parts per second for a 64-bar song), then
# prompt to playable piece in the page in headless Chromium (median of ten prompts across families; goal < 300 ms), and
# prompt to song file in node with a learned style profile applying against without (goal: at most 1.5 x).
# Usage: bench/generator/run.sh [BUILD_DIR] [SECONDS_PER_BUILDER]
set -euo pipefail
# The learned profile comes from that build's tovalune-invoke (by default the checkout's build/).
[ -z "${1:-}" ] || export TV_BUILD="$(cd "$1" && pwd)"
cd "$(dirname "$0")/../.."
node bench/generator/run.mjs "${2:-2}"
node bench/generator/lead.mjs
node page/build.mjs
node bench/generator/page.mjs
node bench/generator/learned_song.mjs
