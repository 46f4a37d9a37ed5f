#!/usr/bin/env bash
# Start-up: process start to the page's load event, for the program and for its floor (bench/idle/bare_page.c, a bare
# WebKitGTK window loading one small page), alternated over several starts under Xvfb, with the ratio of the medians.
# Both are timed the same way: from just before the start until their output holds the load line (polled every 5 ms).
# Usage: bench/startup/run.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
cc -O2 -o "$TV_TMP/bare_page" "$here/../idle/bare_page.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  tv_fail "cannot build the bare page"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
load=$(cut -d' ' -f1 /proc/loadavg)

# time_until_line FILE PATTERN START_NS: milliseconds from START_NS until FILE holds PATTERN.
time_until_line() {
  for _ in $(seq 6000); do
    if grep -aq -- "$2" "$1" 2>/dev/null; then
      echo $((($(date +%s%N) - $3) / 1000000))
      return 0
    fi
    sleep 0.005
  done
  tv_fail "no line matching $2 in $1"
}

program=()
floor=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$TV_TMP/bare_page" >"$TV_TMP/bare.log" 2>&1 &
  bare=$!
  floor+=($(time_until_line "$TV_TMP/bare.log" 'page loaded' "$start"))
  kill "$bare"
  wait "$bare" 2>/dev/null || true

  rm -rf "$TV_TMP/home"
  start=$(date +%s%N)
  tv_start_program
  program+=($(time_until_line "$TV_TMP/app.log" 'page loaded uri=' "$start"))
  tv_stop_program
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
p=$(median "${program[@]}")
f=$(median "${floor[@]}")
echo "start to page load (ms), median of $runs starts each, load average $load at the start:"
echo "  program ${p} (all: ${program[*]})"
echo "  floor   ${f} (all: ${floor[*]})"
awk -v p="$p" -v f="$f" 'BEGIN { printf "  ratio %.2f (goal: at most 1.3)\n", p / f }'
