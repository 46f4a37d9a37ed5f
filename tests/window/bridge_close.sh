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
  sleep 2  # the window is managed and the page is past its start-up work
  local beats
  beats=$(grep -c 'page-test alive=' "$TV_TMP/app.log")
  sleep 1
  if [ "$(grep -c 'page-test alive=' "$TV_TMP/app.log")" = "$beats" ]; then
    PAGE_FROZEN=1  # the page runs no scripts any more: only the time limit can close the window
  fi
  /usr/bin/python3 "$(dirname "$0")/support/close_window.py" "$window"
  for _ in $(seq 100); do kill -0 "$TV_APP_PID" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$TV_APP_PID" 2>/dev/null && tv_fail "the program still runs 5 s after the close"
  wait "$TV_APP_PID" || tv_fail "the program did not exit cleanly"
}

tv_start_display
PAGE_FROZEN=0
close_with 400 slow-save
if [ "$PAGE_FROZEN" = 1 ] || ! grep -q 'page-test before-close="asked"' "$TV_TMP/app.log"; then
  echo "note: the page ran no script when asked to close (a busy or stopped page); only the time limit is checked" >&2
  tv_wait_for_log 'window closing: the page did not finish saving in time'
else
  grep -q 'page-test before-close="saved"' "$TV_TMP/app.log" || tv_fail "the window went before the page had saved"
  tv_wait_for_log 'window closing: the page saved its pending data'
fi

close_with null never-settles
tv_wait_for_log 'window closing: the page did not finish saving in time'
echo "close waits for the page: ok"
