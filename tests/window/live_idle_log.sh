#!/usr/bin/env bash
# An instrument connected and nothing happening: the page asks for the device list every second or so, and the
# program's size-limited log does not grow by it. Between the first of these lists and twelve more, the log gains
# at most the page test's own report lines.
source "$(dirname "$0")/support/lib.sh"

mkfifo "$TV_TMP/feed"
cat "$TV_SOURCE/tests/window/scripts/live_common.js" "$TV_SOURCE/tests/window/scripts/live_idle.js" >"$TV_TMP/idle.js"
tv_page_script "$TV_TMP/idle.js"
tv_start_display
export TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=$TV_TMP/feed
tv_start_program
exec 7<>"$TV_TMP/feed"  # read-write: opening does not wait for the program

LOG=$HOME/.local/share/com.tovalune.app/logs/Tovalune.log
tv_expect_result connected '{"status": "Connected", "device": "Tovalune Test Wind"}'
tv_page_result lists-begin 60 >/dev/null
before=$(wc -l <"$LOG")
tv_page_result lists-done 180 >/dev/null
grep -aq 'page-test lists-done={"error"' "$TV_TMP/app.log" && tv_fail "$(tv_page_result lists-done)"
after=$(wc -l <"$LOG")
# The report lines "lists-done" and possibly "done" are the page test's own.
if ((after - before > 3)); then
  tail -n $((after - before)) "$LOG" >&2
  tv_fail "the log grew by $((after - before)) lines while the instrument sat idle"
fi
exec 7>&-
tv_stop_program
echo "live idle log: ok ($((after - before)) lines)"
