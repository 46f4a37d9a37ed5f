#!/usr/bin/env bash
# Two ways of Home compared in turn (A, B, A, B, ...) by bench/idle/run.sh's Home phase, so that a change of the load
# during the pair falls on both: each run's median over the holds for the program, for the bare page in the same
# holds and for the bare page running the same fade, and their ratios (also with the holds counted from 1 s after each
# fade's end); at the end, per side, the median of the runs, one fade's cost (cpu.py fades) and the goal's figure
# over all the side's runs (cpu.py pool: the CPU time over the holds against the bare page's with a 90 % interval from
# resampling runs and holds, the median and quartiles of the holds' own ratios, and the verdict), for the program and
# for the bare page's twin.
# Usage: bench/idle/pair.sh BUILD_A BUILD_B [ROUNDS] [SETTLE_SECONDS] [MEASURE_SECONDS]
# BUILD_B "-" runs side A alone (the goal's figure of one build over ROUNDS runs).
# Environment: IDLE_EXTRA_A, IDLE_EXTRA_B: the page files each side runs (IDLE_PAGE_EXTRA of run.sh; a variant of
# bench/idle/variants against Home as it is, with the same build on both sides).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_a=${1:?usage: pair.sh BUILD_A BUILD_B [ROUNDS]}
build_b=${2:?usage: pair.sh BUILD_A BUILD_B [ROUNDS]}
rounds=${3:-3}
settle=${4:-20}
measure=${5:-120}
out=$(mktemp -d /tmp/idle-pair.XXXXXX)
sides="A B"
[ "$build_b" != - ] || sides=A
for round in $(seq "$rounds"); do
  for side in $sides; do
    build=$build_a extra=${IDLE_EXTRA_A:-}
    [ "$side" = A ] || build=$build_b extra=${IDLE_EXTRA_B:-}
    log="$out/$round$side.txt"
    IDLE_HOME_ONLY=1 IDLE_PAGE_EXTRA="$extra" IDLE_KEEP="$out/$round$side" "$here/run.sh" "$build" "$settle" "$measure" >"$log" 2>&1 ||
      { echo "round $round $side failed: $log" >&2; continue; }
    /usr/bin/python3 - "$log" "$round" "$side" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
# the holds as counted (from 100 ms after a fade) and again from 1 s after each fade's end
head, _, late = text.partition("holds counted from 1 s after each fade's end:")
def num(pattern, part=head):
    m = re.search(pattern, part)
    return float(m.group(1)) if m else float("nan")
home = num(r", each hold: \d+ holds, median ([\d.]+) %")
bare = num(r"bare page in the same holds: median ([\d.]+) %")
ratio = num(r"bare page in the same holds: .*ratio of the medians ([\d.]+)")
fade = num(r"barefade in its own \d+ holds: median ([\d.]+) %")
cycles = num(r"whole cycles .*ratio ([\d.]+)")
late_home = num(r", each hold: \d+ holds, median ([\d.]+) %", late)
late_ratio = num(r"bare page in the same holds: .*ratio of the medians ([\d.]+)", late)
late_fade = num(r"barefade in its own \d+ holds: .*ratio of the medians ([\d.]+)", late)
load = re.findall(r"machine load: (\S+)", text)
goal = re.findall(r"^goal figure, Home, holds from (.+?): \d+ holds: CPU over the holds ([\d.]+)x "
                  r"the bare page's \(90 % interval ([\d.]+) \.\. ([\d.]+)\).*goal at most [\d.]+: (.*)$", text, re.M)
print(f"round {sys.argv[2]} {sys.argv[3]}: Home holds {home:.3f} %, bare {bare:.3f} %, ratio {ratio:.2f}; "
      f"bare with the fade {fade:.3f} %, ratio {home / fade if fade else float('nan'):.2f}; "
      f"whole cycles ratio {cycles:.2f}; from 1 s after a fade: Home {late_home:.3f} %, ratio {late_ratio:.2f}, "
      f"to the fade floor {late_fade:.2f}; load {load[-1] if load else '?'}; goal figure "
      + ", ".join(f"from {g[0]}: {g[1]} ({g[2]} .. {g[3]}, {g[4]})" for g in goal))
PY
  done
done | tee "$out/pairs.txt"
/usr/bin/python3 - "$out/pairs.txt" <<'PY'
import re, statistics, sys
sides = {}
for line in open(sys.argv[1]):
    m = re.match(r"round \d+ (\w): .*?, ratio ([\d.na]+); .*?, ratio ([\d.na]+); whole cycles ratio ([\d.na]+); "
                 r".*?, ratio ([\d.na]+), to the fade floor ([\d.na]+)", line)
    if m:
        sides.setdefault(m.group(1), []).append([float(x) for x in m.groups()[1:]])
for side, runs in sorted(sides.items()):
    cols = list(zip(*runs))
    print(f"{side}: {len(runs)} runs; median ratio to the bare page {statistics.median(cols[0]):.2f} "
          f"(runs {', '.join(f'{x:.2f}' for x in cols[0])}), to the bare page with the fade "
          f"{statistics.median(cols[1]):.2f}, whole cycles {statistics.median(cols[2]):.2f}; from 1 s after a fade: "
          f"to the bare page {statistics.median(cols[3]):.2f} (runs {', '.join(f'{x:.2f}' for x in cols[3])}), "
          f"to the fade floor {statistics.median(cols[4]):.2f}")
PY
for side in $sides; do
  kept=("$out"/*"$side")
  [ -e "${kept[0]}" ] || continue
  echo "$side, the goal's figure over its runs:"
  /usr/bin/python3 "$here/cpu.py" pool "${kept[@]}" | sed 's/^/  /'
  echo "$side, $(/usr/bin/python3 "$here/cpu.py" fades "${kept[@]}")" | sed '2,$s/^/  /'
done
echo "logs: $out"
