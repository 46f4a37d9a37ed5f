#!/usr/bin/env bash
# A fingering preset saved in the real window survives a restart of the program (the web view's storage lives in
# the data folder): it is listed, preselected as the start-up preset, and applied by Apply.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home

start() {
  printf 'window.tvMode = "%s";\n' "$1" >"$TV_TMP/presets.js"
  cat "$TV_SOURCE/tests/window/fingering_presets.js" >>"$TV_TMP/presets.js"
  tv_page_script "$TV_TMP/presets.js"
  tv_start_program "$HOME_DIR"
}

close_window() {
  local w=""
  for _ in $(seq 100); do w=$(tv_main_window) && break; sleep 0.05; done
  [ -n "$w" ] || tv_fail "no mapped window"
  xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
  for _ in $(seq 200); do kill -0 "$TV_APP_PID" 2>/dev/null || return 0; sleep 0.05; done
  tv_fail "the window did not close"
}

tv_start_display
mkdir -p "$HOME_DIR"
start save
tv_expect_result saved '{"options": ["Built-in preset", "Window preset • startup"], "startup": true}'
tv_wait_for_log 'page-test done' 60
sleep 2 # the user-data document (which holds the start-up choice) is written 1.5 s after the last change
close_window

start restart
tv_expect_result restarted '{"options": ["Built-in preset", "Window preset • startup"],
  "info": "Startup preset preselected: Window preset", "binding": 6,
  "applied": {"E4": [2, 3], "Bb3": [8]}}'
tv_screenshot fingering-presets-restarted
tv_stop_program
echo "fingering presets survive a restart: ok"
