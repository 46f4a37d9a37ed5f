#!/usr/bin/env bash
# Where the page's own start-up goes, apart from the program: the page of a build (its page/dist) served from a bare
# WebKitGTK window over the program's scheme, with no backend and no host scripts (dist_page.c), whole and without
# some of its parts, each timed from the process start to the page's load event, read from the page; against the
# floor of run.sh (scheme_page.c: one small page over a scheme of its own), alternated start by start under Xvfb.
# Parts left out: the main script and its chunks ("no main script"); that and the style sheet ("no script, no sheet");
# that and the loader film of the busy overlay ("no script, no film").
# Usage: bench/startup/page_parts.sh BUILD_DIR [RUNS]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
runs=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
dist="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$TV_BUILD/CMakeCache.txt")/page/dist"
[ -f "$dist/index.html" ] || tv_fail "no page at $dist (node page/build.mjs)"
for prog in dist_page scheme_page; do
  cc -O2 -o "$TV_TMP/$prog" "$here/$prog.c" $(pkg-config --cflags --libs webkit2gtk-4.1) || tv_fail "cannot build $prog"
done
variant() { # variant NAME SED-SCRIPT: a copy of the page whose main script is empty and whose document is edited
  cp -r "$dist" "$TV_TMP/$1"
  : >"$TV_TMP/$1/assets/index.js"
  sed -i -e '/modulepreload/d' ${2:+-e "$2"} "$TV_TMP/$1/index.html"
}
variant no_script ''
variant no_script_no_sheet '/assets\/index.css/d'
variant no_script_no_film '/tovalune_loader_sprite_40/d'
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1
load=$(cut -d' ' -f1 /proc/loadavg)

# timed PROGRAM [FOLDER]: milliseconds from the start of PROGRAM until the load moment it prints.
timed() {
  local start pid at=""
  export HOME=$TV_TMP/home
  rm -rf "$HOME" && mkdir -p "$HOME"
  start=$(date +%s%3N)
  "$TV_TMP/$1" ${2:+"$2"} >"$TV_TMP/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 6000); do
    at=$(sed -n 's/^load \([0-9]*\)$/\1/p' "$TV_TMP/out.log" | head -n1)
    [ -n "$at" ] && break
    sleep 0.005
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [ -n "$at" ] || tv_fail "$1 ${2:-} never reported its load"
  echo $((at - start))
}

names=(floor page no_script no_script_no_sheet no_script_no_film)
declare -A times
for _ in $(seq "$runs"); do
  times[floor]+=" $(timed scheme_page)"
  times[page]+=" $(timed dist_page "$dist")"
  for v in no_script no_script_no_sheet no_script_no_film; do times[$v]+=" $(timed dist_page "$TV_TMP/$v")"; done
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
f=$(median ${times[floor]})
echo "start to the page's load event (ms), median of $runs starts each, load average $load at the start:"
for n in "${names[@]}"; do
  m=$(median ${times[$n]})
  awk -v n="$n" -v m="$m" -v f="$f" -v all="${times[$n]}" 'BEGIN { printf "  %-20s %5d  %.2f of the floor  (all:%s)\n", n, m, m / f, all }'
done
