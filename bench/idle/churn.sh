#!/usr/bin/env bash
# What the Home pictures' cross-fades allocate and give back, against the bare page doing the same fade
# (bare_fade.html) in the same run: the mmap, munmap and madvise system calls of the program's web process and
# window process and of the bare page's two, traced at once (strace) over the measure time once Home has settled,
# summed per fade cycle (7 s), by process and by thread (the main thread, the allocator's scavenger, the others), and
# the threads each process has. Counts and bytes, not CPU: the trace slows the processes it follows.
# Usage: bench/idle/churn.sh BUILD_DIR [SETTLE_SECONDS] [MEASURE_SECONDS]
# Environment: IDLE_PAGE_EXTRA="FILE..." runs a variant of Home (bench/idle/variants), as run.sh does;
# IDLE_FADE_FLOOR=none runs the bare fade without the box over it; IDLE_FADE_FRAME=WxH sizes its frame (run.sh).
source "$(dirname "$0")/../../tests/window/support/lib.sh"
settle=${2:-20}
measure=${3:-70}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/home.sh"
bench_display

fade_floor_start
floor=$bare_pid
home_page_script $((settle + measure + 30))
tv_start_program
tv_wait_for_log 'page loaded uri=' 60
settled=$(tv_page_result settled 600)
[ "$settled" = '{"loaded":true}' ] || tv_fail "the SoundFont never loaded: $settled"
sleep "$settle"

tracers=()
for side in program:$TV_APP_PID floor:$floor; do
  name=${side%%:*} ui=${side#*:}
  web=$(web_process "$ui")
  [ -n "$web" ] || tv_fail "no web process of the $name"
  for proc in "web:$web" "ui:$ui"; do
    kind=${proc%%:*} pid=${proc#*:}
    thread_list "$pid" >"$TV_TMP/threads-$name-$kind.txt"
    timeout -s INT "$measure" strace -f -e trace=mmap,munmap,madvise,brk -o "$TV_TMP/trace-$name-$kind.txt" \
      -p "$pid" 2>/dev/null &
    tracers+=($!)
  done
done
for tracer in "${tracers[@]}"; do wait "$tracer" || true; done
echo "memory traffic per fade cycle (7 s), traced over $measure s${IDLE_PAGE_EXTRA:+ (variant: $IDLE_PAGE_EXTRA)}:"
for name in program floor; do
  for kind in web ui; do
    /usr/bin/python3 "$here/churn.py" "$TV_TMP/trace-$name-$kind.txt" "$TV_TMP/threads-$name-$kind.txt" \
      "$name $kind" "$measure"
  done
done
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
