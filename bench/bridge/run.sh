#!/usr/bin/env bash
# Round trips of a small command from the real page against the bare WebKitGTK round trip (bare_roundtrip.c: a page
# posts to C, C answers with a script), both under Xvfb in the same run, alternated: median and p99 latency and the
# ratios, the program at rest (its start-up work over, for at least one period of the Home pictures), while it starts
# and while the backend analyses a folder of MIDI files (FOLDER, by default the files of openttd-openmsx when they are
# installed), with the groups of calls an analysis answer came in apart from the others; then the dispatcher alone,
# without a page. bench/bridge/answers.sh: what one large answer costs, and the round trips during one long analysis.
# Usage: bench/bridge/run.sh BUILD_DIR [PAIRS] [FOLDER]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
pairs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/prepare.sh"
cc -O2 -o "$TV_TMP/bare_roundtrip" "$here/bare_roundtrip.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  tv_fail "cannot build the floor"
rounds=${TV_BENCH_ROUNDS:-5000}
folder=${3:-/usr/share/games/openttd/baseset/openmsx}
[ -d "$folder" ] || { echo "no folder $folder: the round trips while a folder analysis runs are left out"; folder=""; }
{
  printf 'window.tvBenchRounds = %s;\n' "$rounds"
  [ -z "$folder" ] || printf 'window.tvBenchFolder = %s;\n' "$(/usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$folder")"
  cat "$here/timing.js" "$here/rest.js" "$here/answer_watch.js" "$here/pictures.js" "$here/page_roundtrip.js"
} >"$TV_TMP/bench.js"
{
  printf 'window.tvBenchRounds = %s;\n' "$rounds"
  cat "$here/timing.js" "$here/bare_roundtrip.js"
} >"$TV_TMP/floor.js"
tv_bridge_prepare
tv_page_script "$TV_TMP/bench.js"
load=$(cut -d' ' -f1 /proc/loadavg)
rows=()
for i in $(seq "$pairs"); do
  floor=$(timeout 300 "$TV_TMP/bare_roundtrip" "$TV_TMP/floor.js" 2>/dev/null | tail -n1)
  rm -rf "$TV_TMP/home"
  tv_start_program
  program=$(tv_page_result bench 300)
  tv_stop_program
  echo "pair $i: program $program; floor $floor"
  rows+=("{\"program\": $program, \"floor\": $floor}")
done
printf '%s\n' "${rows[@]}" | /usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in sys.stdin]
def med(side, key): return statistics.median(r[side][key] for r in rows)
print(f"page round trips (greet), median over {len(rows)} pairs, load average {sys.argv[1]} at the start:")
for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
    p, f = med("program", key), med("floor", key)
    print(f"  {name}: program {p * 1000:.0f} us, floor {f * 1000:.0f} us, ratio {p / f:.2f} (goal: at most 2)")
away = [r["program"]["rest"]["awayFromPictureChanges"] for r in rows]
def waited(rest): return str(rest["waitedMs"]) + " ms" + ("" if rest["reached"] else " (never at rest)")
waits = ", ".join(waited(r["program"]["rest"]) for r in rows)
print(f"  at rest after the first calls plus {waits}; Home picture changes in the rest window: "
      + ", ".join(str(a["pictureChanges"]) for a in away))
for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
    p, f = statistics.median(a[key] for a in away), med("floor", key)
    print(f"  {name} at rest away from the picture changes: program {p * 1000:.0f} us, ratio {p / f:.2f}")
for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
    p = statistics.median(r["program"]["starting"][key] for r in rows)
    f = med("floor", key)
    print(f"  {name} while the page starts: program {p * 1000:.0f} us, ratio {p / f:.2f} (goal: at most 2)")
start_away = [r["program"]["starting"].get("awayFromPictureChanges") for r in rows]
if all(start_away):
    print("  Home picture changes while the page starts: " + ", ".join(str(a["pictureChanges"]) for a in start_away))
    for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
        p, f = statistics.median(a[key] for a in start_away), med("floor", key)
        print(f"  {name} while the page starts, away from the picture changes: program {p * 1000:.0f} us, ratio {p / f:.2f}")
if all("analysing" in r["program"] for r in rows):
    for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
        p = statistics.median(r["program"]["analysing"][key] for r in rows)
        f = med("floor", key)
        print(f"  {name} while a folder analysis runs: program {p * 1000:.0f} us, ratio {p / f:.2f} (goal: at most 2)")
    for r in rows:
        a, fl = r["program"]["analysing"], r["floor"]
        def ratios(g):
            return "median %.2f, p99 %.2f" % (g["medianMs"] / fl["medianMs"], g["p99Ms"] / fl["p99Ms"]) if g["groups"] else "none"
        print("    %d analyses, %d answers besides those of the calls (the largest %.0f K characters, handled in up to %.2f ms), %d events (%d"
              " characters); groups of calls an answer came in: %d (ratios %s), the others: %d (%s)" % (
                  a["analyses"], a["answers"] - a["calls"], a["largestAnswerChars"] / 1000, a["longestHandlingMs"], a["events"],
                  a["eventChars"], a["withAnswer"]["groups"], ratios(a["withAnswer"]), a["withoutAnswer"]["groups"],
                  ratios(a["withoutAnswer"])))
        away = a["awayFromPictureChanges"]
        print("      away from the %d Home picture change(s): %s (%d groups)" % (away["pictureChanges"], ratios(away), away["groups"]))
seq, batch = med("program", "sequentialPerSecond"), med("program", "batchPerSecond")
print(f"  program: {seq:.0f} calls/s one after another, {batch:.0f} calls/s all in flight")
' "$load"
"$TV_BUILD/bench_bridge"
# What one large answer costs, and one long analysis (a temporary folder of TV_BENCH_LONG_FILES copies, 3000).
[ -z "$folder" ] || bash "$here/answers.sh" "$TV_BUILD" "${TV_BENCH_LONG_FILES:-3000}" "$folder"
