#!/usr/bin/env bash
# The generator in the real window: a prompt typed into the Jam Generation dialog and Enter give a song shown as
# tiles, which plays and is in the recents; "Again!" reopens the dialog and the same song generated again adds no
# second recents entry.
source "$(dirname "$0")/support/lib.sh"

PROMPT='funk in E minor, 8 bars, sax solo'
tv_start_display
tv_page_script "$TV_SOURCE/tests/window/generator_generate.js"
tv_start_program
at=$(tv_page_result opened 120)
x=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["x"])' "$at")
y=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["y"])' "$at")
w=$(tv_main_window) || tv_fail "no mapped window"
xdotool windowactivate --sync "$w" mousemove --window "$w" "$x" "$y" click 1
tv_expect_result focused true
sleep 1 # the web view takes keys a moment after it reports the focus
xdotool type --clearmodifiers --delay 40 "$PROMPT"
tv_expect_result typed "\"$PROMPT\""
sleep 1 # the web view repaints the field a moment after it has the text
tv_screenshot generator-window-dialog
xdotool key Return

got=$(tv_page_result generated 120)
/usr/bin/python3 - "$got" "$PROMPT" <<'PY' || tv_fail "generated: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["prompt"] == sys.argv[2] and r["seed"] == 42, r
assert r["label"] == r["file"] and r["file"].endswith(".mid") and r["tiles"] > 0 and not r["dialog"], r
assert r["tracks"][:3] == ["Drums", "Bass", "Chords"] and r["tracks"][-1] == "Lead (sax)", r
assert r["recents"] == [["ai", r["file"]]], r
PY
tv_page_result played 120 >/dev/null
played=$(tv_page_result played)
case $played in *error*) tv_fail "played: $played" ;; esac
echo "played: $played"
tv_page_result screenshot 30 >/dev/null
sleep 1
tv_screenshot generator-window-playing
got=$(tv_page_result again 180)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "again: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["second"] != r["first"], r
assert r["recents"] == [["ai", r["first"]]], r
PY
tv_screenshot generator-window-again
tv_wait_for_log 'page-test done' 30
tv_stop_program
echo "generator generate: ok"
