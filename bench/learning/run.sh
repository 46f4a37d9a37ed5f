#!/usr/bin/env bash
# The page during the analysis of a 1,000-file folder in the real window (copies of Debian's OpenMSX MIDI files):
# the analysis time and the longest time the page's thread was held meanwhile (goal: the page stays responsive, no
# hold above 100 ms). Prints the figures; asserts nothing.
# Usage: bench/learning/run.sh BUILD_DIR [FILES]
source "$(dirname "$0")/../../tests/window/support/lib.sh"

OPENMSX=/usr/share/games/openttd/baseset/openmsx
FILES=${2:-1000}
mapfile -t songs < <(ls "$OPENMSX"/*.mid 2>/dev/null)
[ "${#songs[@]}" -gt 0 ] || tv_fail "needs the MIDI files of openttd-openmsx in $OPENMSX"
LIB="$TV_TMP/Big Folder"
mkdir -p "$LIB"
for i in $(seq 0 $((FILES - 1))); do
  cp "${songs[$((i % ${#songs[@]}))]}" "$LIB/song_$i.mid"
done
export TOVALUNE_TEST_DIALOG_ANSWER="$LIB"

tv_start_display
tv_page_script "$TV_SOURCE/bench/learning/page.js"
tv_start_program
echo "idle page, 2 s: $(tv_page_result idle 300)"
echo "folder of $FILES MIDI files: $(tv_page_result figures 900)"
tv_stop_program
