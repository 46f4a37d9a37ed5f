#!/usr/bin/env bash
# Whether a collection nudge raises the web process's resident memory: the real program under Xvfb loads the
# SoundFont, then the page makes each form of nudge (FORMS, default "buffer wasm pieces buffer": an array buffer, a
# WebAssembly memory, array buffers of PIECE_MB, default 4) of NUDGE_MB (default 32) in all and holds it for 2 s.
# The shell prints the web process's resident memory before, while held and after it was dropped: a form whose pages
# are never touched holds about nothing (one buffer of 32 MB, as the page's nudge; 4 MB pieces are touched).
# Usage: bench/memory/nudge_rss.sh BUILD_DIR
source "$(dirname "$0")/../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
forms=(${FORMS:-buffer wasm pieces buffer})
web_pid() {
  local pid
  for pid in $(family "$TV_APP_PID"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && echo "$pid" && return 0
  done
}
{
  printf 'const FORMS = [%s];\n' "$(for f in "${forms[@]}"; do printf '"%s",' "$f"; done)"
  printf 'const NUDGE_MB = %d;\n' "${NUDGE_MB:-32}"
  printf 'const PIECE_MB = %d;\n' "${PIECE_MB:-4}"
  cat "$here/nudge_rss.js"
} >"$TV_TMP/bench-page.js"
start_bench "$TV_TMP/bench-page.js"
printf '%-8s %10s %10s %10s  %s\n' form "before MB" "held MB" "after MB" "web process while held"
for i in "${!forms[@]}"; do
  tv_wait_for_log "page-test (before$i|failed)=" 600
  grep -aq 'page-test failed=' "$TV_TMP/app.log" && tv_fail "$(tv_page_result failed)"
  before=$(rss_of "$(web_pid)")
  tv_wait_for_log "page-test held$i=" 60
  sleep 1
  held=$(rss_of "$(web_pid)")
  detail=$(web_detail "$(web_pid)")
  tv_wait_for_log "page-test dropped$i=" 60
  sleep 3
  after=$(rss_of "$(web_pid)")
  printf '%-8s %10d %10d %10d  %s\n' "${forms[$i]}" "$before" "$held" "$after" "$detail"
done
tv_wait_for_log 'page-test done' 60
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
tv_stop_program
