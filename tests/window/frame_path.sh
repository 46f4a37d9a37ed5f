#!/usr/bin/env bash
# A new user's path in the real window: from the first screen the Menu leads to Settings, where the fake instrument
# is chosen and connects, then to the fingering chart and the Import/Export window; after a restart the choices made
# in Settings are back and the instrument connects again.
source "$(dirname "$0")/support/lib.sh"

export TOVALUNE_MIDI_PLATFORM=fake TOVALUNE_FAKE_MIDI_FEED=/dev/null
tv_page_script "$TV_SOURCE/tests/window/scripts/frame_path.js"
tv_start_display
tv_start_program "$TV_TMP/home"
tv_expect_result settings '{"open": true, "midiSection": true, "userData": true}'
tv_expect_result connected '{"status": "Connected", "button": "Disconnect", "device": "Tovalune Test Wind [USB]", "key": "tenor", "sf": "tenor"}'
tv_wait_for_log 'page-test shot="settings"' 30
tv_screenshot frame-window-settings
tv_expect_result chart '{"view": "fingering", "chart": true, "settingsClosed": true}'
tv_expect_result import-export '{"shown": true, "docked": false}'
tv_wait_for_log 'page-test shot="tools"' 30
tv_screenshot frame-window-tools
tv_expect_result saved true
tv_wait_for_log 'page-test done' 30
tv_stop_program

tv_page_script "$TV_SOURCE/tests/window/scripts/frame_restart.js"
tv_start_program "$TV_TMP/home"
tv_expect_result restored '{"key": "tenor", "selected": "fake:wind", "status": "Connected", "shownDevice": "fake:wind"}' 
tv_screenshot frame-window-restarted
tv_stop_program
echo "frame path in the real window: ok"
