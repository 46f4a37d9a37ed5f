#!/usr/bin/env bash
# A folder's style analysis (with its answer text) against an independent event walk over the same files, and its
# peak memory over generated folders of growing size. The speed is measured over COPIES real MIDI files (1000 by
# default): copies of FOLDER's files (those of openttd-openmsx by default) in a temporary folder; COPIES 0 reads
# FOLDER itself.
# Usage: bench/style_analysis/run.sh BUILD_DIR [FOLDER] [ROUNDS] [FILES] [COPIES]
set -euo pipefail
build=${1:-build}
folder=${2:-/usr/share/games/openttd/baseset/openmsx}
rounds=${3:-9}
files=${4:-4000}
copies=${5:-1000}
if [ "$copies" -gt 0 ] && [ -d "$folder" ]; then
  mapfile -t midi < <(find "$folder" -maxdepth 1 -type f \( -iname '*.mid' -o -iname '*.midi' \) | sort)
  if [ "${#midi[@]}" -gt 0 ]; then
    long=$(mktemp -d "${TMPDIR:-/tmp}/tv-bench-style-copies.XXXXXX")
    trap 'rm -rf "$long"' EXIT
    for i in $(seq 0 $((copies - 1))); do
      mkdir -p "$long/$((i / ${#midi[@]}))"
      cp "${midi[$((i % ${#midi[@]}))]}" "$long/$((i / ${#midi[@]}))/"
    done
    folder=$long
  fi
fi
"$build/bench_style_analysis" "$folder" "$rounds" "$files"
