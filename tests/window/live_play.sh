#!/usr/bin/env bash
# Playing along in the real window: the program runs with the fake instrument, the page connects it from the MIDI
# Input section of Settings, gives it a latency offset,
# shows a typed sequence and plays it; the fake plays each note at its time plus that offset, and the page judges
# every note PERFECT and grades the run 10 / 10.
source "$(dirname "$0")/support/lib.sh"

mkfifo "$TV_TMP/feed"
cat "$TV_SOURCE/tests/window/scripts/live_common.js" "$TV_SOURCE/tests/window/scripts/live_play.js" >"$TV_TMP/live.js"
tv_page_script "$TV_TMP/live.js"
tv_start_display
export TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=$TV_TMP/feed
tv_start_program
exec 7<>"$TV_TMP/feed"  # read-write: opening does not wait for the program

tv_expect_result connected '{"status": "Connected", "device": "Tovalune Test Wind"}'
tv_expect_result tempo 60
tv_expect_result piece '["C4", "D4", "E4", "F4", "G4", "A4"]'
# The first note is due 380 ms after the page publishes the lines: look for them often and forward them as they are.
for _ in $(seq 12000); do
  grep -aq 'page-test \(feed\|failed\)=' "$TV_TMP/app.log" && break
  sleep 0.01
done
grep -aq 'page-test \(feed\|failed\)=' "$TV_TMP/app.log" || tv_fail "the page published no notes to play"
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
grep -a -m1 'page-test feed=' "$TV_TMP/app.log" | sed 's/.*page-test feed="//; s/"$//' | tr ';' '\n' >&7
tv_wait_for_log 'page-test first-popup=' 30
tv_screenshot live-play
tv_wait_for_log 'page-test last-popup=' 30
# Six Perfect judgements in a row: 10 + 10 + 11 + 11 + 11 + 11 points, the most the piece gives.
tv_expect_result grade '{"points": 64, "max": 64, "notes": 6}'
bar=$(tv_page_result grade-bar)
[[ $bar == *"64 / 64 pts · 10.0 / 10"* ]] || tv_fail "the grade bar in the viewer header shows $bar"
tv_wait_for_log 'page-test done' 60
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
tv_expect_result popups '["PERFECT!!", "PERFECT!!", "PERFECT!!", "PERFECT!!", "PERFECT!!", "PERFECT!!"]'
# The run at normal speed is kept as the best of its difficulty.
tv_expect_result best '{"grade": 10, "points": 64}'
exec 7>&-
tv_stop_program
echo "live play: ok"
