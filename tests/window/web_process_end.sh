#!/usr/bin/env bash
# When the page's web process dies, the program logs why and loads the page again in a new process, whose calls are
# answered; the window does not stay blank.
source "$(dirname "$0")/support/lib.sh"

# The web processes started by the program (WebKit may start them through a sandbox launcher).
web_processes() {
  local pids=("$TV_APP_PID") pid child found=()
  while [ ${#pids[@]} -gt 0 ]; do
    pid=${pids[0]}
    pids=("${pids[@]:1}")
    for child in $(pgrep -P "$pid"); do
      pids+=("$child")
      grep -qa WebKitWebProcess "/proc/$child/cmdline" 2>/dev/null && found+=("$child")
    done
  done
  echo "${found[@]}"
}

tv_page_script "$(dirname "$0")/scripts/web_process_end.js"
tv_start_display
tv_start_program
greeted() { grep -ac 'page-test greet="Hello, sax! Welcome to Tovalune."' "$TV_TMP/app.log" || true; }
tv_expect_result greet '"Hello, sax! Welcome to Tovalune."'
first=$(web_processes)
[ -n "$first" ] || tv_fail "no web process under the program"

kill -KILL $first
tv_wait_for_log 'web process ended: crashed; reloading the page'
for _ in $(seq 1200); do [ "$(greeted)" -ge 2 ] && break; sleep 0.05; done
[ "$(greeted)" -ge 2 ] || tv_fail "the reloaded page's call was not answered"
second=$(web_processes)
[ -n "$second" ] && [ "$second" != "$first" ] || tv_fail "no new web process (before: $first, after: $second)"
log="$HOME/.local/share/com.tovalune.app/logs/Tovalune.log"
grep -q 'web process ended: crashed' "$log" || tv_fail "the log file lacks the web process's end"
tv_screenshot web-process-end
tv_stop_program
echo "web process end: ok"
