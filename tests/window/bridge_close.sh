#!/usr/bin/env bash
# Closing the window first lets the page write what it has not saved: the window goes when the page's before-close
# promise settles, or after 2 s when it never does.
source "$(dirname "$0")/support/lib.sh"

close_with() {
  printf 'window.tvCloseDelayMs = %s;\n' "$1" >"$TV_TMP/close.js"
  cat "$(dirname "$0")/scripts/bridge_close.js" >>"$TV_TMP/close.js"
  tv_page_script "$TV_TMP/close.js"
  tv_start_program "$TV_TMP/home-$2"
  tv_expect_result ready true
  local window=""
  for _ in $(seq 100); do window=$(tv_main_window) && break; sleep 0.05; done
  [ -n "$window" ] || tv_fail "no mapped window"
  tv_page_result settled 120 >/dev/null  # the page is past its start-up work
  /usr/bin/python3 "$(dirname "$0")/support/close_window.py" "$window"
  # The window goes within 2 s; the web view's processes may take a few seconds more to wind down on a busy machine.
  tv_expect_program_end
  wait "$TV_APP_PID" || tv_fail "the program did not exit cleanly"
}

tv_start_display
close_with 400 slow-save
tv_wait_for_log 'window closing: the page (saved its pending data|did not finish saving in time)'
grep -q 'window closing: the page saved its pending data' "$TV_TMP/app.log" ||
  tv_fail "the window did not wait for a save of 400 ms"
grep -q 'page-test before-close="saved"' "$TV_TMP/app.log" || tv_fail "the window went before the page had saved"

close_with null never-settles
tv_wait_for_log 'window closing: the page did not finish saving in time'
echo "close waits for the page: ok"
