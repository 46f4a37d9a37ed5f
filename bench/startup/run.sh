#!/usr/bin/env bash
# Start-up: process start to the page's load event, for the program and for two floors, alternated over several starts
# under Xvfb, with the ratio of the medians: a bare WebKitGTK window serving one small page over a scheme of its own,
# as the program serves its page (scheme_page.c), and the older floor, one loading its page from a string
# (bench/idle/bare_page.c). The program and the scheme floor report their load event's moment on the wall clock from
# the page (load_time.js, the page's title); the string floor, whose page has no script, is timed until its output
# holds the web view's "load finished" line (polled every 5 ms). That signal comes when the document has arrived,
# before the page's scripts have run: the program's time to it is printed too.
# Given a second build (OTHER_BUILD_DIR, say main's), each round also starts that one, before or after the first in turn:
# the two are compared start by start under the same load, and the ratio of their medians is printed as well.
# Usage: bench/startup/run.sh BUILD_DIR [RUNS] [OTHER_BUILD_DIR]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-9}
other=${3:+$(cd "$3" && pwd)}
here=$(cd "$(dirname "$0")" && pwd)
for floor_src in "$here/../idle/bare_page.c" "$here/scheme_page.c"; do
  cc -O2 -o "$TV_TMP/$(basename "$floor_src" .c)" "$floor_src" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
    tv_fail "cannot build $floor_src"
done
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
tv_page_script "$here/load_time.js"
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

# start_program_timed BUILD: one start of the program of BUILD: its milliseconds to the page's load event, and to the
# web view's "load finished" line after a colon.
start_program_timed() {
  local start signal load
  rm -rf "$TV_TMP/home"
  start=$(date +%s%N)
  TV_BUILD=$1 tv_start_program
  signal=$(time_until_line "$TV_TMP/app.log" 'page loaded uri=' "$start")
  load=$(tv_page_result load 120)
  tv_stop_program
  echo "$((load - start / 1000000)):$signal"
}

# start_floor_timed NAME: one start of a floor program, its milliseconds to the page's load: from the moment it
# prints ("load MS"), else to its "page loaded" line.
start_floor_timed() {
  local start pid line
  start=$(date +%s%N)
  "$TV_TMP/$1" >"$TV_TMP/$1.log" 2>&1 &
  pid=$!
  line=$(time_until_line "$TV_TMP/$1.log" '^\(load [0-9]*\|page loaded\)$' "$start")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  local at
  at=$(sed -n 's/^load \([0-9]*\)$/\1/p' "$TV_TMP/$1.log" | head -n1)
  if [ -n "$at" ]; then echo $((at - start / 1000000)); else echo "$line"; fi
}

program=()
floor=()
scheme=()
others=()
for round in $(seq "$runs"); do
  [ -z "$other" ] || [ $((round % 2)) = 1 ] || others+=($(start_program_timed "$other"))
  scheme+=($(start_floor_timed scheme_page))
  floor+=($(start_floor_timed bare_page))

  program+=($(start_program_timed "$TV_BUILD"))
  [ -z "$other" ] || [ $((round % 2)) = 0 ] || others+=($(start_program_timed "$other"))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
signals=("${program[@]#*:}")
program=("${program[@]%%:*}")
others=("${others[@]%%:*}")
p=$(median "${program[@]}")
f=$(median "${floor[@]}")
s=$(median "${scheme[@]}")
echo "start to page load (ms), median of $runs starts each, load average $load at the start, $(cut -d' ' -f1 /proc/loadavg) at the end:"
echo "  program ${p} (all: ${program[*]}); to the web view's load-finished line $(median "${signals[@]}") (all: ${signals[*]})"
echo "  floor, a page over a scheme of its own ${s} (all: ${scheme[*]})"
echo "  floor, a page from a string ${f} (all: ${floor[*]})"
awk -v p="$p" -v s="$s" -v f="$f" 'BEGIN { printf "  ratio %.2f to the scheme floor (goal: at most 1.3), %.2f to the string floor\n", p / s, p / f }'
if [ -n "$other" ]; then
  o=$(median "${others[@]}")
  echo "  other   ${o} (all: ${others[*]}) from $other"
  awk -v p="$p" -v o="$o" -v f="$f" 'BEGIN { printf "  other to the floor %.2f; program to other %.2f\n", o / f, p / o }'
fi
