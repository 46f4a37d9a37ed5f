#!/usr/bin/env bash
# Pausing a MIDI piece on the SoundFont leaves the synthesizer quiet: nothing is fed to its worklet while paused or
# while the idle audio context is suspended, so its event queue never overflows, and the output holds no flood of its
# warnings. While suspended nothing feeds the audio output; a Play after the idle suspend is heard again, through one
# node into the output.
source "$(dirname "$0")/support/lib.sh"

cat "$TV_SOURCE/tests/window/support/destination_inputs.js" "$TV_SOURCE/tests/window/pause_quiet.js" >"$TV_TMP/pause_quiet.js"
tv_page_script "$TV_TMP/pause_quiet.js"
tv_start_display
tv_start_program
tv_wait_for_log 'page-test (loaded|failed)=' 600
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
tv_expect_result loaded '{"tracks": 4, "engine": "soundfont"}'
tv_wait_for_log 'page-test (paused|failed)=' 900
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
tv_expect_result paused '{"paused": true, "icon": "play"}'
tv_wait_for_log 'page-test (held|failed)=' 300
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
tv_expect_result held '{"ctx": "suspended", "icon": "play"}'
tv_wait_for_log 'page-test (again|failed)=' 600
grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
tv_expect_result again '{"fedWhileSuspended": 0, "fed": 1}'
full=$(grep -ac 'Ringbuffer full' "$TV_TMP/app.log" || true)
[ "$full" -le 5 ] || tv_fail "$full 'Ringbuffer full' lines in the output"
tv_stop_program
echo "pause quiet: ok ($full queue warnings)"
