#!/usr/bin/env bash
# Recording in the real window: with the fake instrument connected, hand entry's REC counts in (3, 2, 1, PLAY) and
# then records the three notes played on the instrument into the empty piece, in order, from tick 0.
source "$(dirname "$0")/support/lib.sh"

mkfifo "$TV_TMP/feed"
cat "$TV_SOURCE/tests/window/scripts/live_common.js" "$TV_SOURCE/tests/window/scripts/rec_record.js" >"$TV_TMP/rec.js"
tv_page_script "$TV_TMP/rec.js"
tv_start_display
export TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=$TV_TMP/feed
tv_start_program
exec 7<>"$TV_TMP/feed"  # read-write: opening does not wait for the program

tv_expect_result connected '{"status": "Connected", "device": "Tovalune Test Wind"}'
tv_expect_result hand-entry true
tv_expect_result rec-ready '"Start recording"' 60
tv_expect_result countdown-first '"3"'
tv_expect_result recording '"recording"' 60
tv_screenshot rec-record
# C4, D4 and E4, each held a moment; the page waits for each release.
for note in 3c 3e 40; do
  echo "now 90 $note 64" >&7
  sleep 0.3
  echo "now 80 $note 00" >&7
  sleep 0.2
done
tv_expect_result notes '["C4", "D4", "E4"]' 90
tv_expect_result in-order true
tv_expect_result first-onset 0
tv_expect_result text '"C4 D4 E4"'
tv_wait_for_log 'page-test done' 30
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
exec 7>&-
tv_stop_program
echo "rec record: ok"
