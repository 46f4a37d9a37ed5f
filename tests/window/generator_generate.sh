#!/usr/bin/env bash
# The generator in the real window: a prompt typed into the Jam Generation dialog and Enter give a song shown as
# tiles, which counts in, plays and is in the recents; "Again!" asks, reopens the dialog with the prompt, and the same
# song generated again adds no second recents entry.
source "$(dirname "$0")/support/lib.sh"

PROMPT='funk in E minor, 8 bars, sax solo'

# click_at JSON: clicks the main window at the page point {"x":…,"y":…}.
click_at() {
  local x y w
  x=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["x"])' "$1")
  y=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["y"])' "$1")
  w=$(tv_main_window) || tv_fail "no mapped window"
  xdotool windowactivate --sync "$w" mousemove --window "$w" "$x" "$y" click 1
}

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/generator_generate.js"
tv_start_program
# A click the page does not see is made again, as a user would, up to four times; the log says why it was lost.
opened=$(tv_page_result opened 120)
for attempt in 1 2 3 4; do
  click_at "$opened"
  for _ in $(seq 300); do grep -aq 'page-test focused=' "$TV_TMP/app.log" && break 2; sleep 0.05; done
  echo "click $attempt on the prompt not seen by the page; pop-ups: $(xdotool search --onlyvisible --name '^Tovalune$' | wc -l)"
done
tv_expect_result focused true
xdotool type --clearmodifiers --delay 40 "$PROMPT"
tv_expect_result typed "\"$PROMPT\""
tv_screenshot generator-window-dialog
xdotool key Return

got=$(tv_page_result generated 180)
/usr/bin/python3 - "$got" "$PROMPT" <<'PY' || tv_fail "generated: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["prompt"] == sys.argv[2] and r["seed"] == 42, r
assert r["label"] == r["file"] and r["file"].endswith(".mid") and r["tiles"] > 0 and not r["dialog"], r
assert r["tracks"][:3] == ["Drums", "Bass", "Chords"] and r["tracks"][-1] == "Lead (sax)", r
assert r["recents"] == [["ai", r["file"]]], r
PY
played=$(tv_page_result played 240)
case $played in *error*) tv_fail "played: $played" ;; esac
echo "played: $played"
tv_screenshot generator-window-playing
click_at "$(/usr/bin/python3 -c 'import json,sys; print(json.dumps(json.loads(sys.argv[1])["again"]))' "$played")"
asked=$(tv_page_result asked 60)
case $asked in *error*) tv_fail "asked: $asked" ;; esac
click_at "$asked"
got=$(tv_page_result again 180)
/usr/bin/python3 - "$got" "$PROMPT" <<'PY' || tv_fail "again: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["prompt"] == sys.argv[2], r
assert r["second"] != r["first"], r
assert r["recents"] == [["ai", r["first"]]], r
PY
tv_screenshot generator-window-again
tv_wait_for_log 'page-test done' 30
tv_stop_program
echo "generator generate: ok"
