#!/usr/bin/env bash
# The program opens its maximized window "Tovalune" with the embedded page and creates its local-data folder.
source "$(dirname "$0")/support/lib.sh"

tv_start_display
tv_start_program
tv_wait_for_log 'page loaded uri=tovalune://localhost/index.html'
tv_wait_for_log 'page title=Tovalune'

for _ in $(seq 100); do window=$(tv_main_window) && break; sleep 0.05; done
[ -n "${window:-}" ] || tv_fail "no mapped window named Tovalune"
state=$(xprop -id "$window" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] || tv_fail "not maximized: $state"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
[[ $hints == *"program specified minimum size: 1024 by 720"* ]] || tv_fail "minimum size missing: $hints"
[ -d "$HOME/.local/share/com.tovalune.app" ] || tv_fail "local-data folder not created"
[ -f "$HOME/.local/share/com.tovalune.app/logs/Tovalune.log" ] || tv_fail "log file not created"
grep -q 'page loaded' "$HOME/.local/share/com.tovalune.app/logs/Tovalune.log" || tv_fail "log file lacks the load record"
tv_screenshot window-opens
tv_stop_program
echo "window opens: ok"
