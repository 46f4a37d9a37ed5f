#!/usr/bin/env bash
# One program per data folder: a second start raises the first window and ends. Closing the window ends the
# program at once, even while a command (here a folder analysis waiting for the style cache) is still running.
source "$(dirname "$0")/support/lib.sh"

home="$TV_TMP/home"
data="$home/.local/share/com.tovalune.app"
mkdir -p "$data/midi_style_cache" "$TV_TMP/music"
printf 'MThd' >"$TV_TMP/music/broken.mid"
# Another process holds the style cache, so the analysis waits at its store.
/usr/bin/python3 -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.flock(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(600)' "$data/midi_style_cache" "$TV_TMP/lock-held" &
holder=$!
TV_PIDS+=($holder)
for _ in $(seq 200); do [ -e "$TV_TMP/lock-held" ] && break; sleep 0.05; done
[ -e "$TV_TMP/lock-held" ] || tv_fail "the style cache lock was not taken"

printf 'window.tvFolder = %s;\n' "'$TV_TMP/music'" >"$TV_TMP/instance.js"
cat "$(dirname "$0")/scripts/single_instance.js" >>"$TV_TMP/instance.js"
tv_page_script "$TV_TMP/instance.js"
tv_start_display
tv_start_program "$home"
tv_expect_result analysis-started true
window=""
for _ in $(seq 200); do window=$(tv_main_window) && break; sleep 0.05; done
[ -n "$window" ] || tv_fail "no mapped window"

viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
xdotool windowminimize "$window"
for _ in $(seq 200); do viewable || break; sleep 0.05; done
viewable && tv_fail "the window could not be minimized"

# The second start finds the first, asks it for its window and ends.
(cd "$TV_TMP" && exec "$TV_BUILD/tovalune" >"$TV_TMP/second.log" 2>&1) &
second=$!
TV_PIDS+=($second)
for _ in $(seq 600); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && tv_fail "the second start still runs after 30 s"
wait "$second" || tv_fail "the second start did not end cleanly: $(cat "$TV_TMP/second.log")"
grep -q 'its window was raised' "$TV_TMP/second.log" || tv_fail "the second start said: $(cat "$TV_TMP/second.log")"
for _ in $(seq 200); do viewable && break; sleep 0.05; done
viewable || tv_fail "the first window was not raised"
tv_wait_for_log 'a second start asked for the window: raised'
kill -0 "$TV_APP_PID" 2>/dev/null || tv_fail "the first program ended"
tv_screenshot single-instance-raised

# Closing ends the process although the analysis is still waiting.
/usr/bin/python3 "$(dirname "$0")/support/close_window.py" "$window"
tv_expect_program_end
wait "$TV_APP_PID" || tv_fail "the program did not exit cleanly"
kill -0 "$holder" 2>/dev/null || tv_fail "the lock holder ended early: the analysis was not left waiting"
grep -q 'page-test analysis=' "$TV_TMP/app.log" && tv_fail "the analysis answered: it did not wait for the lock"
echo "single instance and prompt close: ok"
