#!/usr/bin/env bash
# Where the bridge's calls wait while the page starts: one start of the program with start_trace.js in its page;
# prints the page's own calls (sent, answered, by what the page's thread was doing), the holds of the page's thread
# with the start-up steps around them, and the slow groups of the starting round trips (as bench/bridge times them).
# The wait of a call splits into its way to the host and back only with the host's side of the trace, which the
# program does not keep: a call answered late while the page's thread was held waited for the page.
# Usage: bench/bridge/start_trace.sh BUILD_DIR   (TRACE_HOLD_LIST_MS: the holds listed, from this length on; 100)
source "$(dirname "$0")/../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/prepare.sh"
{
  printf 'window.tvBenchRounds = %s;\n' "${TV_BENCH_ROUNDS:-5000}"
  cat "$here/timing.js" "$here/start_trace.js"
} >"$TV_TMP/trace.js"
tv_bridge_prepare
tv_page_script "$TV_TMP/trace.js"
load=$(cut -d' ' -f1 /proc/loadavg)
rm -rf "$TV_TMP/home"
tv_start_program
tv_page_result trace 300 >"$TV_TMP/trace.json"
tv_page_result starting 10 >"$TV_TMP/starting.json"
tv_stop_program
/usr/bin/python3 - "$TV_TMP/trace.json" "$TV_TMP/starting.json" "$load" "${TRACE_HOLD_LIST_MS:-100}" <<'PY'
import json, sys
trace, starting = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
t0 = trace["t0"]
answers = {cb: t for t, cb, _ in trace["answers"]}
holds = trace["holds"]
def held(a, b):
    return sum(max(0, min(b, h + d) - max(a, h)) for h, d in holds)
print(f"page start (load average {sys.argv[3]}), times in ms from the page script's start:")
print("  the page's own calls: sent, answered, waited; of the wait, the page's thread was held")
for t, cmd, cb, err in trace["calls"]:
    if cmd == "greet":
        continue
    done = answers.get(cb, answers.get(err))
    if done is None:
        print(f"    {cmd:36s} {t - t0:7.0f}  not answered")
        continue
    print(f"    {cmd:36s} {t - t0:7.0f} {done - t0:7.0f} {done - t:6.0f} {held(t, done):6.0f}")
listed = float(sys.argv[4])
print(f"  holds of the page's thread of {listed:.0f} ms or more, with the steps marked within 1 s before them:")
for h, d in holds:
    if d < listed:
        continue
    near = [m for m, t in trace["marks"] if h - 1000 <= t <= h + d and not m.startswith("pill Loading… ")]
    pill = [m for m, t in trace["marks"] if t <= h + d and m.startswith("pill ")][-1:]
    loading = f" [{pill[0][5:]}]" if pill and pill[0].startswith("pill Loading… ") else ""
    print(f"    {h - t0:7.0f} {d:6.0f}  {'; '.join(near)}{loading}")
print("  the start-up steps' own calls on the page's thread (start, ms held until the call gave the thread back):")
starts = {}
for m, t in trace["marks"]:
    if m.endswith(": back") and m[: -len(": back")] in starts:
        begun = starts.pop(m[: -len(": back")])
        print(f"    {begun - t0:7.0f} {t - begun:6.1f}  {m[: -len(': back')]}")
    elif not m.endswith((": settled", ": failed", ": added")):
        starts[m] = t
if trace.get("longTasks") is None:
    print("  the web view keeps no record of long tasks (no longtask entries): the holds above stand for them")
else:
    print("  long tasks the web view recorded: " + ", ".join(f"{s - t0:.0f}+{d:.0f}" for s, d in trace["longTasks"]))
print("  marks:")
for m, t in trace["marks"]:
    if not m.startswith("pill Loading… ") or m.endswith("0%"):
        print(f"    {t - t0:7.0f}  {m}")
print(f"  starting round trips: median {starting['medianMs']:.2f} ms, p99 {starting['p99Ms']:.2f} ms; groups over 3x the median:")
groups = starting["groups"]
for t, mean in groups:
    if mean > 3 * starting["medianMs"]:
        print(f"    {t - t0:7.0f} {mean:6.1f}  held {held(t, t + 25 * mean):5.0f}")
# The groups by what the SoundFont's start-up was doing when they began.
steps = [("before the audio context", "SoundFont preload: audio context"), ("the worklet's set-up", "SoundFont inbox open"),
         ("the SoundFont's delivery", "SoundFont inbox: loaded by the synthesizer"), ("the warm-up", "SoundFont preload: ready"),
         ("after", None)]
at = {m: t for m, t in reversed(trace["marks"])}
begun = -float("inf")
print("  the groups by the SoundFont's step: count, median and p99 of their means (ms)")
for name, until in steps:
    end = at.get(until, float("inf")) if until else float("inf")
    means = sorted(mean for t, mean in groups if begun <= t < end)
    begun = max(begun, end)
    if means:
        q = lambda f: means[min(len(means) - 1, int(f * len(means)))]
        print(f"    {name:28s} {len(means):4d} {q(0.5):6.2f} {q(0.99):6.2f}")
# What of the page's thread's holds fell within the timed groups, by the SoundFont's step they came in.
if groups:
    first, last = groups[0][0], groups[-1][0] + 25 * groups[-1][1]
    print(f"  holds within the timed groups ({first - t0:.0f} to {last - t0:.0f} ms), by the SoundFont's step: count, ms")
    begun = -float("inf")
    for name, until in steps:
        end = at.get(until, float("inf")) if until else float("inf")
        inside = [min(last, h + d) - max(first, h) for h, d in holds if begun <= h < end and h + d > first and h < last]
        begun = max(begun, end)
        if inside:
            print(f"    {name:28s} {len(inside):4d} {sum(inside):6.0f}")
PY
