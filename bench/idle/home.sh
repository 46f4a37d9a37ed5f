# Shared by bench/idle/run.sh and churn.sh, sourced after tests/window/support/lib.sh with $here set to bench/idle.

# bench_display: builds the bare page and starts the display; the web views draw without compositing, as the
# real-window tests have the program do.
bench_display() {
  cc -O2 -o "$TV_TMP/bare_page" "$here/bare_page.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
    tv_fail "cannot build the bare page"
  tv_start_display
  export WEBKIT_DISABLE_COMPOSITING_MODE=1
}

# bare_start NAME [PAGE]: starts the bare page (on PAGE, a file:// address, when given; output in $TV_TMP/NAME.log)
# and waits for its load; its pid is left in $bare_pid.
bare_start() {
  "$TV_TMP/bare_page" ${2:+"$2"} >"$TV_TMP/$1.log" 2>&1 &
  bare_pid=$!
  TV_PIDS+=($bare_pid)
  for _ in $(seq 600); do grep -q 'page loaded' "$TV_TMP/$1.log" && break; sleep 0.1; done
  grep -q 'page loaded' "$TV_TMP/$1.log" || tv_fail "the bare page ($1) did not load"
}

# home_page_script PHASE_SECONDS: the next program start runs the bench's page script (page.js and fade_parts.js, then
# the files IDLE_PAGE_EXTRA lists), its Home phase lasting PHASE_SECONDS.
home_page_script() {
  {
    echo "const HOME_PHASE_MS = $(($1 * 1000));"
    cat "$here/page.js" "$here/fade_parts.js"
    # shellcheck disable=SC2086 # a list of files
    [ -z "${IDLE_PAGE_EXTRA:-}" ] || cat $IDLE_PAGE_EXTRA
  } >"$TV_TMP/bench-page.js"
  tv_page_script "$TV_TMP/bench-page.js"
}

# web_process PID: the web process of the WebKitGTK program PID.
web_process() {
  local child
  for child in $(pgrep -P "$1"); do [ "$(cat "/proc/$child/comm")" = WebKitWebProces ] && echo "$child"; done | head -n1
}

# thread_list PID: "tid name" of each thread of PID, the main thread first (thread ids wrap, so the smallest is not
# always the main one).
thread_list() {
  local task
  echo "$1 $(cat "/proc/$1/comm")"
  for task in /proc/"$1"/task/*; do
    [ "${task##*/}" = "$1" ] || echo "${task##*/} $(cat "$task/comm" 2>/dev/null || echo ended)"
  done
}

# fade_floor_start: the bare page running the fade (bare_fade.html, with the box over it that IDLE_FADE_FLOOR names);
# IDLE_FADE_FRAME=WxH makes its frame that large (Home's painted frame, to compare like with like), in a window large
# enough; IDLE_FADE_CSS=1 has it fade by a style transition. Its pid is left in $bare_pid.
fade_floor_start() {
  local frame=${IDLE_FADE_FRAME:-}
  local query="over=${IDLE_FADE_FLOOR:-tile}"
  [ "${IDLE_FADE_CSS:-0}" != 1 ] || query+="&fade=css"
  if [ -n "$frame" ]; then
    BARE_PAGE_SIZE="$((${frame%x*} + 200))x$((${frame#*x} + 250))" \
      bare_start barefade "file://$here/bare_fade.html?$query&frame=$frame"
  else
    bare_start barefade "file://$here/bare_fade.html?$query"
  fi
}
