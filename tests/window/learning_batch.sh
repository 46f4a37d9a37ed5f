#!/usr/bin/env bash
# The MIDI style learning in the real window: a library of real MIDI files (Debian's OpenMSX set, copied into style
# folders) chosen through the folder dialog's test answer, indexed by the backend's listing, analysed folder by
# folder with the progress shown, and the learned profiles in the panel and in the backend's cache file.
source "$(dirname "$0")/support/lib.sh"

OPENMSX=/usr/share/games/openttd/baseset/openmsx
mapfile -t songs < <(ls "$OPENMSX"/*.mid 2>/dev/null | head -n 7)
[ "${#songs[@]}" -ge 7 ] || tv_fail "needs the MIDI files of openttd-openmsx in $OPENMSX"
LIB="$TV_TMP/MusicLib"
mkdir -p "$LIB/Rock/Classic Rock" "$LIB/Jazz/Hard Bop/Live" "$LIB/Unsorted"
cp "${songs[0]}" "${songs[1]}" "${songs[2]}" "$LIB/Rock/Classic Rock/"
cp "${songs[3]}" "${songs[4]}" "$LIB/Jazz/Hard Bop/"
cp "${songs[5]}" "$LIB/Jazz/Hard Bop/Live/"
cp "${songs[6]}" "$LIB/Unsorted/"
export TOVALUNE_TEST_DIALOG_ANSWER="$LIB"

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/learning_batch.js"
tv_start_program
tv_page_result directoryInput 120
got=$(tv_page_result indexed 120)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "indexed: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["status"] == "Library indexed: 7 MIDI in 4 folders (3 style-tagged).", r
assert r["line"].endswith("root MusicLib • indexed"), r
PY
got=$(tv_page_result batch 300)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "batch: $got"
import json, sys
r = json.loads(sys.argv[1])
seen = r["seen"]
assert "Batch analysis 1/2 • Jazz / Jazz Hard Bop • Jazz/Hard Bop • 3 MIDI" in seen, seen
assert "Batch analysis 2/2 • Rock / Classic Rock • Rock/Classic Rock • 3 MIDI" in seen, seen
at = seen.index("Batch analysis 1/2 • Jazz / Jazz Hard Bop • Jazz/Hard Bop • 3 MIDI")
assert seen[at + 1] == "Analyzing MIDI folder…", seen
at = seen.index("Batch analysis 2/2 • Rock / Classic Rock • Rock/Classic Rock • 3 MIDI")
assert seen[at + 1] == "Reanalyzing…", seen
assert seen[-1] == "Batch analysis done • 2/2 folders • styles 2 • MIDI 6 • analyzed 6", seen
assert r["bindings"] == ["JAZZ_SWING|Jazz_HardBop", "ROCK_STRAIGHT|Rock_Classic"], r
assert r["options"] == ["None", "Classic Rock (3/3)", "Hard Bop (3/3)"], r
assert r["backend"] == [["Classic Rock", 3], ["Hard Bop", 3]], r
PY
tv_page_result screenshot 30 >/dev/null
tv_screenshot learning-window-batch
tv_wait_for_log 'page-test done' 60
cache="$HOME/.local/share/com.tovalune.app/midi_style_cache/midi_style_profiles_cache_v1.json"
[ -f "$cache" ] || tv_fail "no profile cache file at $cache"
grep -q "\"source_folder\": \"$LIB/Rock/Classic Rock\"" "$cache" || tv_fail "the cache file lacks the Rock folder"
tv_stop_program
echo "learning batch: ok"
