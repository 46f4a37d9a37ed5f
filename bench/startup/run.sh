#!/usr/bin/env bash
# Start-up: process start to the page's load event, for the program and for its floor (bench/idle/bare_page.c, a bare
# WebKitGTK window loading one small page), alternated over several starts under Xvfb, with the ratio of the medians.
# Both are timed the same way: from just before the start until their output holds the load line (polled every 5 ms).
# Given a second build (OTHER_BUILD_DIR, say main's), each round also starts that one, before or after the first in turn:
# the two are compared start by start under the same load, and the ratio of their medians is printed as well.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS] [OTHER_BUILD_DIR]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-9}
other=${3:+$(cd "$3" && pwd)}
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

# start_program_timed BUILD: one start of the program of BUILD, its milliseconds to the page's load.
start_program_timed() {
  local start
  rm -rf "$TV_TMP/home"
  start=$(date +%s%N)
  TV_BUILD=$1 tv_start_program
  time_until_line "$TV_TMP/app.log" 'page loaded uri=' "$start"
  tv_stop_program
}

program=()
floor=()
others=()
for round in $(seq "$runs"); do
  [ -z "$other" ] || [ $((round % 2)) = 1 ] || others+=($(start_program_timed "$other"))
  start=$(date +%s%N)
  "$TV_TMP/bare_page" >"$TV_TMP/bare.log" 2>&1 &
  bare=$!
  floor+=($(time_until_line "$TV_TMP/bare.log" 'page loaded' "$start"))
  kill "$bare"
  wait "$bare" 2>/dev/null || true

  program+=($(start_program_timed "$TV_BUILD"))
  [ -z "$other" ] || [ $((round % 2)) = 0 ] || others+=($(start_program_timed "$other"))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
p=$(median "${program[@]}")
f=$(median "${floor[@]}")
echo "start to page load (ms), median of $runs starts each, load average $load at the start:"
echo "  program ${p} (all: ${program[*]})"
echo "  floor   ${f} (all: ${floor[*]})"
awk -v p="$p" -v f="$f" 'BEGIN { printf "  ratio %.2f (goal: at most 1.3)\n", p / f }'
if [ -n "$other" ]; then
  o=$(median "${others[@]}")
  echo "  other   ${o} (all: ${others[*]}) from $other"
  awk -v p="$p" -v o="$o" -v f="$f" 'BEGIN { printf "  other to the floor %.2f; program to other %.2f\n", o / f, p / o }'
fi
