#!/usr/bin/env bash
# Folder inputs in the real window, by real clicks: the sax voice's "Choose folder" gets the folder dialog (answered
# by TOVALUNE_TEST_DIALOG_ANSWER) and the folder's SFZ program sounds; a cancelled folder dialog leaves the voice on
# its pack; "Index MIDI library root" indexes a folder tree of MIDI files; a file input keeps the web view's own
# file chooser.
source "$(dirname "$0")/support/lib.sh"

# A practice folder: a one-sample SFZ program (a 440 Hz tone) and a small library of MIDI files sorted by style.
PRACTICE=$TV_TMP/Practice
mkdir -p "$PRACTICE/Programs" "$PRACTICE/Samples" "$PRACTICE/Rock/Classic Rock" "$PRACTICE/Jazz/Hard Bop" \
  "$PRACTICE/Unsorted"
printf '<region> sample=../Samples/tone.wav lokey=0 hikey=127 pitch_keycenter=69\n' >"$PRACTICE/Programs/Alto.sfz"
/usr/bin/python3 - "$PRACTICE" <<'PY'
import math, struct, sys, wave
root = sys.argv[1]
rate = 22050
with wave.open(f"{root}/Samples/tone.wav", "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(rate)))
track = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
song = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track
for name in ["Rock/Classic Rock/a.mid", "Rock/Classic Rock/b.MID", "Jazz/Hard Bop/c.midi", "Unsorted/d.mid"]:
    open(f"{root}/{name}", "wb").write(song)
open(f"{root}/Unsorted/notes.txt", "w").write("not a MIDI file\n")
PY

# click_at NAME: clicks the main window at the page point reported under NAME.
click_at() {
  local at x y w
  at=$(tv_page_result "$1" 180)
  x=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["x"])' "$at")
  y=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["y"])' "$at")
  w=$(tv_main_window) || tv_fail "no mapped window"
  xdotool windowactivate --sync "$w" mousemove --window "$w" "$x" "$y" click 1
}

# check NAME PYTHON: fails unless the assertions of PYTHON hold for the JSON `r` reported under NAME.
check() {
  local got
  got=$(tv_page_result "$1" 180)
  /usr/bin/python3 -c "import json, sys; r = json.loads(sys.argv[1]); $2" "$got" || tv_fail "$1: $got"
}

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/folder_inputs.js"

# Cancelled: the request is cancelled and the voice keeps its pack; nothing is indexed.
export TOVALUNE_TEST_DIALOG_ANSWER=cancel
tv_start_program "$TV_TMP/home-cancel"
check ready 'assert r == "assets/Reedmoor", r'
click_at sax-choose-at
check sax 'assert r["seen"][-1] == "No files received" and r["source"] == "assets/Reedmoor", r'
grep -aq 'dialog "Select Folder" answered by TOVALUNE_TEST_DIALOG_ANSWER: null' "$TV_TMP/app.log" ||
  tv_fail "the sax voice's folder input did not ask for a folder"
click_at index-at
check indexed 'assert r["status"] == "Library indexing canceled.", r'
tv_wait_for_log 'page-test done' 30
tv_stop_program

# Answered with the practice folder.
export TOVALUNE_TEST_DIALOG_ANSWER=$PRACTICE
tv_start_program "$TV_TMP/home"
check ready 'assert r == "assets/Reedmoor", r'
click_at sax-choose-at
check sax '
assert r["seen"][-1] == "Ready", r
assert r["seen"].index("Picked 7") < r["seen"].index("OK") < r["seen"].index("Ready"), r
assert r["source"] == ["Practice", ["Jazz/Hard Bop/c.midi", "Programs/Alto.sfz", "Rock/Classic Rock/a.mid",
  "Rock/Classic Rock/b.MID", "Samples/tone.wav", "Unsorted/d.mid", "Unsorted/notes.txt"]], r
assert r["prog"] == "Programs/Alto.sfz", r
assert r["note"]["sounded"] and r["note"]["rms"] > 0.05, r'
tv_screenshot folder-inputs-sax
click_at index-at
check indexed '
assert r["status"] == "Library indexed: 4 MIDI in 3 folders (2 style-tagged).", r
assert r["line"].endswith("root Practice • indexed"), r'
tv_screenshot folder-inputs-index

# A file input keeps the web view's own chooser: it opens, the host does not answer it, and Escape closes it.
click_at import-at
chooser=""
for _ in $(seq 600); do chooser=$(xdotool search --onlyvisible --name '^Select File' 2>/dev/null | head -n1) && [ -n "$chooser" ] && break; sleep 0.05; done
[ -n "$chooser" ] || tv_fail "the learning import's file input opened no file chooser"
tv_screenshot folder-inputs-file-chooser
xdotool windowactivate --sync "$chooser" key Escape
[ "$(grep -ac 'answered by TOVALUNE_TEST_DIALOG_ANSWER' "$TV_TMP/app.log")" = 2 ] ||
  tv_fail "a dialog other than the sax folder's and the library root's was answered"
tv_wait_for_log 'page-test done' 30
tv_stop_program
echo "folder inputs: ok"
