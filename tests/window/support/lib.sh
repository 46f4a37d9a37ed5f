# Shared by the real-window tests: a private X display with a window manager, a fresh HOME, the program started and
# stopped, and small assertions. Source it; call tv_start_display first.
set -euo pipefail

TV_BUILD=$(cd "${1:?usage: test.sh BUILD_DIR}" && pwd)
TV_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
TV_OUTPUT="$TV_SOURCE/test-output"
mkdir -p "$TV_OUTPUT"
TV_TMP=$(mktemp -d /tmp/tv-window.XXXXXX)
TV_PIDS=()

# A promise the page rejected and nobody handled fails the test, whatever the test checked: the page's log line
# ("[page] unhandled rejection") and the web view's own console line both count.
TV_PAGE_FAULTS='\[page\] (unhandled rejection|page error)|Unhandled Promise Rejection'

tv_cleanup() {
  local status=$?
  for pid in "${TV_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -f "$TV_TMP/app.log" ] && grep -Eaq -- "$TV_PAGE_FAULTS" "$TV_TMP/app.log"; then
    cp "$TV_TMP/app.log" "$TV_OUTPUT/$(basename "$0" .sh)-failed.log"
    echo "FAIL: the page had an unhandled error:" >&2
    grep -Ea -- "$TV_PAGE_FAULTS" "$TV_TMP/app.log" | head -n 5 >&2
    status=1
  fi
  # The program's web and network processes can still write into its HOME for a moment after it has gone, so that
  # a removal finds a folder filled again behind it: removed again until it is gone, which is not the test's outcome.
  for _ in $(seq 100); do
    rm -rf "$TV_TMP" 2>/dev/null && break
    sleep 0.1
  done
  [ ! -e "$TV_TMP" ] || echo "note: $TV_TMP left behind" >&2
  exit "$status"
}
trap tv_cleanup EXIT

tv_fail() {
  echo "FAIL: $*" >&2
  if [ -f "$TV_TMP/app.log" ]; then
    cp "$TV_TMP/app.log" "$TV_OUTPUT/$(basename "$0" .sh)-failed.log"
    echo "--- program output (whole: test-output/$(basename "$0" .sh)-failed.log):" >&2
    tail -n 40 "$TV_TMP/app.log" >&2
  fi
  exit 1
}

# Waits for the program to end after its window was closed. A program still there after 30 s fails the test with
# where each of its threads waits (the kernel's view), so that a close held up somewhere can be told apart.
tv_expect_program_end() {
  for _ in $(seq 600); do kill -0 "$TV_APP_PID" 2>/dev/null || return 0; sleep 0.05; done
  local task
  for task in /proc/"$TV_APP_PID"/task/*; do
    echo "thread $(cat "$task/comm" 2>/dev/null): $(awk '{print $3}' "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)" >&2
  done
  tv_fail "the program still runs 30 s after the close"
}

tv_start_display() {
  # Xvfb picks a free display itself, so several test runs can share the machine. Keys typed by the tests never
  # repeat: on a busy machine a key's release can come late enough for the server to repeat the key.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -ardelay 30000 3>"$TV_TMP/display" >/dev/null 2>&1 &
  TV_PIDS+=($!)
  for _ in $(seq 200); do [ -s "$TV_TMP/display" ] && break; sleep 0.05; done
  [ -s "$TV_TMP/display" ] || tv_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$TV_TMP/display")"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  TV_PIDS+=($!)
  sleep 0.5
}

# tv_start_program [HOME]: starts the program with a fresh (or the given) HOME; output goes to $TV_TMP/app.log.
tv_start_program() {
  export HOME=${1:-$TV_TMP/home}
  mkdir -p "$HOME"
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
  # Xvfb has no GPU: the web view's composited drawing runs on a software GL and sends whole frames to the X server,
  # which then answers the program's own X calls seconds late. Drawing without compositing keeps the display quick;
  # set TV_TEST_COMPOSITING=1 to test with it.
  [ "${TV_TEST_COMPOSITING:-0}" = 1 ] || export WEBKIT_DISABLE_COMPOSITING_MODE=1
  (cd "$TV_TMP" && exec "$TV_BUILD/tovalune" >"$TV_TMP/app.log" 2>&1) &
  TV_APP_PID=$!
  TV_PIDS+=($TV_APP_PID)
}

tv_stop_program() {
  kill "$TV_APP_PID" 2>/dev/null || true
  wait "$TV_APP_PID" 2>/dev/null || true
}

# tv_wait_for_log PATTERN [SECONDS]: waits until the program's output holds an extended regular expression.
tv_wait_for_log() {
  local pattern=$1 limit=${2:-30}
  for _ in $(seq $((limit * 20))); do
    grep -Eq -- "$pattern" "$TV_TMP/app.log" 2>/dev/null && return 0
    sleep 0.05
  done
  tv_fail "no output line matching: $pattern"
}

# The top-level window of the program. GTK also keeps a hidden leader window, and the web view opens pop-ups of the
# same name that the window manager does not manage (a text field's suggestion list, a select's menu): coordinates
# taken relative to one of those land elsewhere and activating one fails.
tv_main_window() {
  local w info
  for w in $(xdotool search --name '^Tovalune$' 2>/dev/null); do
    info=$(xwininfo -id "$w")
    grep -q 'Map State: IsViewable' <<<"$info" && grep -q 'Override Redirect State: no' <<<"$info" &&
      { echo "$w"; return 0; }
  done
  return 1
}

# tv_close_window: closes the program's window as a user does (Alt+F4) and waits until the program has ended.
tv_close_window() {
  local w=""
  for _ in $(seq 100); do w=$(tv_main_window) && break; sleep 0.05; done
  [ -n "$w" ] || tv_fail "no mapped window"
  xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
  for _ in $(seq 200); do kill -0 "$TV_APP_PID" 2>/dev/null || return 0; sleep 0.05; done
  tv_fail "the window did not close"
}

tv_screenshot() { import -window root "$TV_OUTPUT/$1.png" 2>/dev/null || true; }

# Running JavaScript in the real page. tv_page_script FILE makes the next tv_start_program run FILE in the page once
# it has loaded (after the host scripts and the page's own scripts have started). FILE may use:
#   tvReport(name, value)        logs "page-test NAME=<value as JSON>"
#   await tvStep(name, asyncFn)  reports the function's value, or {"error": text} when it throws or rejects
#   tvDone()                     logs "page-test done"
# Read results with tv_page_result NAME (waits for the line, prints the JSON) and wait for the end with
# tv_wait_for_log 'page-test done'.
tv_page_script() {
  cat "$TV_SOURCE/tests/window/support/page_test.js" "$1" >"$TV_TMP/page-test.js"
  export TOVALUNE_TEST_SCRIPT="$TV_TMP/page-test.js"
}

# tv_page_result NAME [SECONDS]: the JSON reported under NAME (the last report of that name).
tv_page_result() {
  tv_wait_for_log "page-test $1=" "${2:-30}"
  grep -a "page-test $1=" "$TV_TMP/app.log" | tail -n1 | sed "s/.*page-test $1=//"
}

# tv_expect_result NAME EXPECTED_JSON: fails unless the reported JSON equals EXPECTED_JSON (compared as JSON).
tv_expect_result() {
  local got
  got=$(tv_page_result "$1")
  /usr/bin/python3 -c 'import json,sys; sys.exit(json.loads(sys.argv[1]) != json.loads(sys.argv[2]))' "$got" "$2" ||
    tv_fail "$1: expected $2, got $got"
}
