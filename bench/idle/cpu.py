"""CPU time of process families, read from each thread's scheduler statistics (nanoseconds), for bench/idle.

  cpu.py sample OUT SECONDS PERIOD NAME=PID ...   samples every PERIOD s for SECONDS s and writes OUT (JSON)
  cpu.py report OUT WINDOW [FADES [NAME=FADES ...]] prints the figures of OUT, in windows of WINDOW s
  cpu.py pool DIR ...                              the goal's figure over runs kept by run.sh (IDLE_KEEP)
  cpu.py fades DIR ...                             one fade's cost over runs kept by run.sh

A family is a process and its descendants (the program's web and network processes are its children), found again
every few seconds. Each sample of a family is stamped with the time its reading ended, so that a sample interval
ending before a fade's start holds no CPU time of that fade. Each thread's time counts from its first sample (from zero for a thread born later); a thread
that ends keeps the time of its last sample, so only what it ran after that is missed (the threads born and ended
are counted, and the processes' own tick counters are printed beside for comparison).
With FADES (JSON [[start, end], ...] in epoch ms), the figures also count only the sample intervals that no fade
touches: the holds between the Home pictures' cross-fades. Then each hold is also counted on its own (from 100 ms
after a fade to the next one): the median over the holds of each family and of its ratio to the bare page in the
same hold are steadier than means over windows, as a burst of another process or a collection falls in few holds.
NAME=FADES gives a family that runs fades of its own (the bare page showing the same fade): its holds are its own,
and its whole cycles (a fade and the hold after it) are compared with the program's. The holds are counted again from
1 s after each fade's end, beside: what a fade leaves behind in any web view (its allocator giving back the memory the
fade's painting used, the window's last frames) falls in that first second, which is also shown thread by thread for
the program, the bare page running its own fade and the bare page.
"""

import json
import math
import os
import sys
import time

HZ = os.sysconf("SC_CLK_TCK")


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def children():
    """Parent pid -> child pids, for every process."""
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        stat = read(f"/proc/{name}/stat")
        if stat:
            ppid = int(stat.rsplit(")", 1)[1].split()[1])
            out.setdefault(ppid, []).append(int(name))
    return out


def family(pid, kids):
    out = [pid]
    for child in kids.get(pid, []):
        out += family(child, kids)
    return out


def ticks(pid):
    stat = read(f"/proc/{pid}/stat")
    if not stat:
        return None
    fields = stat.rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def sample(out, seconds, period, named_pids):
    roots = {name: int(pid) for name, pid in (s.split("=", 1) for s in named_pids)}
    fams = {}
    base = {}  # (pid, tid) -> ns at first sight
    last = {}  # (pid, tid) -> ns at last sight
    names = {}  # (pid, tid) -> (process name, thread name)
    first_ticks = {}
    series = {name: [] for name in roots}
    steps = {name: [] for name in roots}  # per sample: "process/thread" -> ns since the sample before
    seen = {}
    start = time.time()
    first = True
    n = 0
    while True:
        now = time.time()
        if n % max(1, round(5 / period)) == 0:
            kids = children()
            for name, root in roots.items():
                fams[name] = family(root, kids)
                for pid in fams[name]:
                    if pid not in first_ticks:
                        first_ticks[pid] = (name, ticks(pid))
        for name, pids in fams.items():
            total = 0
            for pid in pids:
                proc = (read(f"/proc/{pid}/comm") or "?").strip()
                try:
                    tids = os.listdir(f"/proc/{pid}/task")
                except OSError:
                    tids = []
                for tid in tids:
                    ns = read(f"/proc/{pid}/task/{tid}/schedstat")
                    if not ns:
                        continue
                    key = (pid, int(tid))
                    if key not in base:
                        base[key] = int(ns.split()[0]) if first else 0
                        comm = (read(f"/proc/{pid}/task/{tid}/comm") or "?").strip()
                        names[key] = (name, proc, f"{comm} (main)" if int(tid) == pid else comm)
                    last[key] = int(ns.split()[0])
            step = {}
            for key, ns in last.items():
                if names[key][0] == name:
                    total += ns - base[key]
                    moved = ns - seen.get(key, base[key])
                    if moved:
                        label = "/".join(names[key][1:])
                        step[label] = step.get(label, 0) + moved
                    seen[key] = ns
            # stamped once the family is read: a reading can end well after the loop's start (a slow /proc, the scan
            # of every process above), and a fade beginning meanwhile must not be counted in the hold before it
            series[name].append([round(time.time() * 1000), total])
            steps[name].append(step)
        first = False
        n += 1
        if now - start >= seconds:
            break
        time.sleep(max(0.0, start + n * period - time.time()))
    alive = {}
    for (pid, tid) in last:
        alive.setdefault(pid, set(os.listdir(f"/proc/{pid}/task")) if os.path.isdir(f"/proc/{pid}/task") else set())
    threads = {}
    for key, (name, proc, comm) in names.items():
        threads.setdefault(name, []).append([proc, comm, last[key] - base[key], str(key[1]) in alive[key[0]],
                                             base[key] == 0])
    proc_ticks = {}
    for pid, (name, t0) in first_ticks.items():
        t1 = ticks(pid)
        if t0 is not None and t1 is not None:
            proc_ticks.setdefault(name, 0)
            proc_ticks[name] += t1 - t0
    with open(out, "w") as f:
        json.dump({"series": series, "steps": steps, "threads": threads, "ticks": proc_ticks}, f)


def ratio(a, b):
    """sum(a) / sum(b) over windows, with its standard error (the ratio estimator's)."""
    sa, sb, n = sum(a), sum(b), len(a)
    if sb <= 0:
        return math.nan, math.nan
    r = sa / sb
    if n < 2:
        return r, math.nan
    return r, math.sqrt(n / (n - 1) * sum((x - r * y) ** 2 for x, y in zip(a, b))) / sb


def quantile(values, q):
    v = sorted(values)
    if not v:
        return math.nan
    at = q * (len(v) - 1)
    lo = int(at)
    return v[lo] + (v[min(lo + 1, len(v) - 1)] - v[lo]) * (at - lo)


def spent(rows, intervals, min_ms):
    """Per interval [a, b) (epoch ms): (ns of CPU, ms) of the sample intervals within it, or None when they cover
    less than min_ms."""
    out = []
    for a, b in intervals:
        ns = ms = 0
        for (t0, k0), (t1, k1) in zip(rows, rows[1:]):
            if t0 >= a and t1 <= b:
                ns += k1 - k0
                ms += t1 - t0
        out.append((ns, ms) if ms >= min_ms else None)
    return out


def spans(rows, intervals, min_ms):
    """Per interval [a, b) (epoch ms): the CPU share (fraction of one core) of the sample intervals within it, or
    None when they cover less than min_ms."""
    return [x[0] / 1e6 / x[1] if x else None for x in spent(rows, intervals, min_ms)]


# A hold starts this long after a fade's end (its last frames may come that late); the second count leaves out the
# fade's aftermath in the web view (the memory the fade's painting freed given back, the display link's last ticks).
HOLD_AFTER_MS = 100
LATE_HOLD_AFTER_MS = 1000


def holds_of(fades, until, after=HOLD_AFTER_MS):
    """The holds between fades: from `after` ms after a fade's end to the next fade's start."""
    fades = sorted(fades)
    return [(e + after, (fades[i + 1][0] if i + 1 < len(fades) else until)) for i, (_, e) in enumerate(fades)]


def cycles_of(fades):
    """The whole cycles: from a fade's start to the next one's."""
    starts = sorted(s for s, _ in fades)
    return list(zip(starts, starts[1:]))


def bootstrap(pairs, stat, n=2000, seed=1):
    """The 5th and 95th percentiles of stat() over resamples of pairs (a fixed seed: the same data, the same
    interval)."""
    import random

    rnd = random.Random(seed)
    got = sorted(stat([pairs[rnd.randrange(len(pairs))] for _ in pairs]) for _ in range(n))
    return got[int(0.05 * n)], got[int(0.95 * n) - 1]


def median_ratio(pairs):
    return quantile([a for a, _ in pairs], 0.5) / max(1e-12, quantile([b for _, b in pairs], 0.5))


# The goal: the three processes' CPU time in the holds at most this many times the bare page's in the same holds.
GOAL = 1.5
# A second bare page beside the first (run.sh's IDLE_TWIN): counted as the program is, it shows the figure's own
# spread for two pages that are the same.
TWIN = "twin"


# The holds counted from each fade's last frame: on a busy machine the fade's last steps are painted (by the page's
# thread, then the window's) well after the page's last step; a hold then starts with the first sample interval after
# the fade's end in which the program's main threads, the ones that paint, ran less than QUIET_NS (and no later than
# LATE_HOLD_AFTER_MS after the end). Whatever else runs from there on (the allocators giving back what the fade used, a
# timer) is counted, and main-thread work of a second wake-up after a quiet interval too.
LAST_FRAME = "frame"
QUIET_NS = 1_000_000


def hold_spans(data, program, fades, after):
    """The program's holds (epoch ms) that sampling covers, starting `after` ms after each fade's end, or from its last
    frame (LAST_FRAME)."""
    rows, steps = data["series"][program], data["steps"][program]
    holds = holds_of(fades, rows[-1][0], LATE_HOLD_AFTER_MS if after == LAST_FRAME else after)
    if after == LAST_FRAME:
        ends = sorted(e for _, e in fades)
        starts = []
        for e, (latest, _) in zip(ends, holds):
            quiet = [rows[i - 1][0] for i in range(1, len(rows)) if rows[i - 1][0] >= e + HOLD_AFTER_MS
                     and sum(ns for label, ns in steps[i].items() if label.endswith(" (main)")) < QUIET_NS]
            starts.append(min([latest] + quiet[:1]))
        holds = [(a, b) for a, (_, b) in zip(starts, holds)]
    return [(a, b) for a, b in holds if a >= rows[0][0]]


def hold_pairs(series, holds, name, floors=("bare",)):
    """(ns of `name`, the floors' mean ns) in each of the holds of 2 s or more; all are sampled at the same moments."""
    per = [spent(series[f], holds, 2000) for f in floors]
    return [(m[0], sum(b[0] for b in bs) / len(bs)) for m, *bs in zip(spent(series[name], holds, 2000), *per)
            if m and all(bs)]


def goal_runs(data, fades, own, by_after):
    """Adds one run's hold pairs of the program and of the twin to by_after ({after: {family: [per run, pairs]}})."""
    series = data["series"]
    program = programs(series, own)[0]
    for after, fams in by_after.items():
        holds = hold_spans(data, program, fades, after)
        # two bare pages make a steadier floor than one: the program is counted against their mean, the twin against
        # the first alone
        fams.setdefault(program, []).append(hold_pairs(series, holds, program, [n for n in ("bare", TWIN) if n in series]))
        if TWIN in series:
            fams.setdefault(TWIN, []).append(hold_pairs(series, holds, TWIN))


def goal_stats(runs):
    """runs: per run, [(ns, bare page's ns)] per hold: the ratio of the CPU time over all the holds, and the median of
    the holds' own ratios."""
    mine = sum(a for run in runs for a, _ in run)
    bare = sum(b for run in runs for _, b in run)
    return (mine / bare if bare > 0 else math.nan), quantile([a / b for run in runs for a, b in run if b > 0], 0.5)


def goal_figure(label, runs, same=False, n=2000, seed=1):
    """Prints the goal's figure for runs (per run, [(ns, bare page's ns)] per hold) with its spread: the ratio of the
    CPU time over all the holds to the bare page's (the goal's figure) and the median of the holds' own ratios with
    their quartiles, each with a 90 % interval from resampling the runs and then the holds of each run (so that the
    spread from run to run counts as well as the spread from hold to hold; a fixed seed: the same data, the same
    interval). The verdict: met when the whole interval of the ratio lies at or below the goal, not met when it lies
    above, otherwise the spread is too wide to tell. For a page the same as the bare one (`same`): whether 1 lies
    within the interval, as it should."""
    import random

    runs = [run for run in runs if run]
    if not runs:
        print(f"{label}: no hold of 2 s or more")
        return
    rnd = random.Random(seed)
    total, median = goal_stats(runs)
    draws = []
    for _ in range(n):
        picked = [runs[rnd.randrange(len(runs))] for _ in runs] if len(runs) > 1 else runs
        draws.append(goal_stats([[run[rnd.randrange(len(run))] for _ in run] for run in picked]))
    lo, hi = (quantile([d[0] for d in draws], q) for q in (0.05, 0.95))
    mlo, mhi = (quantile([d[1] for d in draws], q) for q in (0.05, 0.95))
    ratios = [a / b for run in runs for a, b in run if b > 0]
    verdict = "met" if hi <= GOAL else "not met" if lo > GOAL else "cannot tell at this spread"
    if same:
        verdict = f"1 lies {'within' if lo <= 1 <= hi else 'outside'} the interval"
    holds = sum(len(run) for run in runs)
    per_run = f"; per run {', '.join(f'{goal_stats([run])[0]:.2f}' for run in runs)}" if len(runs) > 1 else ""
    print(f"{label}: {holds} holds{f' in {len(runs)} runs' if len(runs) > 1 else ''}: CPU over the holds "
          f"{total:.2f}x the floor's (90 % interval {lo:.2f} .. {hi:.2f}{per_run}); the holds' ratios: median "
          f"{median:.2f} (90 % interval {mlo:.2f} .. {mhi:.2f}), quartiles {quantile(ratios, 0.25):.2f} .. "
          f"{quantile(ratios, 0.75):.2f}; " + (verdict if same else f"goal at most {GOAL:g}: {verdict}"))


def goal_report(runs_by_name):
    """runs_by_name: {after ms: {family: [per run, hold pairs]}}: the goal's figure of the program and of the twin."""
    twin = any(TWIN in fams for fams in runs_by_name.values())
    print(f"goal figures: the floor is {'the mean of the two bare pages' if twin else 'the bare page'} in the same holds")
    for after, fams in runs_by_name.items():
        since = "each fade's last frame" if after == LAST_FRAME else f"{after / 1000:g} s after each fade"
        for name, runs in fams.items():
            what = "the bare page's twin against the bare page" if name == TWIN else name
            goal_figure(f"goal figure, {what}, holds from {since}", runs, name == TWIN)


def programs(series, own=()):
    """The families counted against the bare page: the program's (and none of the floors)."""
    return [n for n in series if n not in ("bare", TWIN) and n not in own]


def holds_report(series, fades, own, after=HOLD_AFTER_MS):
    """Each hold on its own: medians over the holds, and the program's ratio to the bare page's in the same holds
    (and to the bare page running its own fade, over its own holds and cycles). The holds start `after` ms after
    each fade's end."""
    names = programs(series, own)
    rows0 = series[names[0]] if names else []
    if not rows0:
        return
    until = rows0[-1][0]
    holds = [(a, b) for a, b in holds_of(fades, until, after) if a >= rows0[0][0]]
    per = {n: spans(series[n], holds, 2000) for n in series if n not in own}
    for name, own_fades in own.items():
        own_holds = [(a, b) for a, b in holds_of(own_fades, series[name][-1][0], after) if a >= series[name][0][0]]
        per[name] = [x for x in spans(series[name], own_holds, 2000) if x is not None]
    if after != HOLD_AFTER_MS:
        print(f"holds counted from {after / 1000:g} s after each fade's end:")
    for name in names:
        kept = [(p, b) for p, b in zip(per[name], per.get("bare", per[name])) if p is not None and b is not None]
        if not kept:
            print(f"{name}, each hold: no hold of 2 s or more")
            continue
        mine = [p for p, _ in kept]
        line = (f"{name}, each hold: {len(kept)} holds, median {100 * quantile(mine, 0.5):.3f} % "
                f"(quartiles {100 * quantile(mine, 0.25):.3f} .. {100 * quantile(mine, 0.75):.3f})")
        print(line)
        if "bare" in per:
            bare = [b for _, b in kept]
            lo, hi = bootstrap(kept, median_ratio)
            by_hold = [p / b for p, b in kept if b > 0]
            print(f"  bare page in the same holds: median {100 * quantile(bare, 0.5):.3f} % "
                  f"(quartiles {100 * quantile(bare, 0.25):.3f} .. {100 * quantile(bare, 0.75):.3f});  "
                  f"ratio of the medians {median_ratio(kept):.2f} (90 % interval {lo:.2f} .. {hi:.2f}; goal: at most 1.5), "
                  f"median of the holds' ratios {quantile(by_hold, 0.5):.2f}")
        for other in own:
            theirs = per[other]
            if not theirs:
                print(f"  {other}: no hold of 2 s or more")
                continue
            r = quantile(mine, 0.5) / max(1e-12, quantile(theirs, 0.5))
            print(f"  {other} in its own {len(theirs)} holds: median {100 * quantile(theirs, 0.5):.3f} % "
                  f"(quartiles {100 * quantile(theirs, 0.25):.3f} .. {100 * quantile(theirs, 0.75):.3f});  "
                  f"ratio of the medians {r:.2f}")
            if after != HOLD_AFTER_MS:
                continue
            mine_c = [x for x in spans(series[name], cycles_of(fades), 5000) if x is not None]
            theirs_c = [x for x in spans(series[other], cycles_of(own[other]), 5000) if x is not None]
            if mine_c and theirs_c:
                print(f"  whole cycles (a fade and its hold): {name} median {100 * quantile(mine_c, 0.5):.3f} % over "
                      f"{len(mine_c)}, {other} {100 * quantile(theirs_c, 0.5):.3f} % over {len(theirs_c)};  ratio "
                      f"{quantile(mine_c, 0.5) / max(1e-12, quantile(theirs_c, 0.5)):.2f}")


def first_second(rows, steps, fades):
    """The CPU time in the first second after each fade's end (up to the next fade), per fade: [ms in each quarter
    second], {thread: ms}, the number of fades counted."""
    fades = sorted(fades)
    quarters = [0.0] * 4
    by = {}
    counted = 0
    for k, (_, e) in enumerate(fades):
        until = min(e + 1000, fades[k + 1][0] if k + 1 < len(fades) else e + 1000)
        if e < rows[0][0] or until > rows[-1][0]:
            continue
        counted += 1
        for i in range(1, len(rows)):
            t0, t1 = rows[i - 1][0], rows[i][0]
            if t0 < e or t1 > until:
                continue
            quarters[min(3, int((t0 - e) // 250))] += (rows[i][1] - rows[i - 1][1]) / 1e6
            for label, ns in steps[i].items():
                by[label] = by.get(label, 0) + ns / 1e6
    n = max(1, counted)
    return [q / n for q in quarters], {label: ms / n for label, ms in by.items()}, counted


def first_second_report(data, fades, own):
    """The first second after a fade's end, thread by thread: the program, the bare page doing the same fade (after
    its own fades) and the bare page (after the program's)."""
    series, steps = data["series"], data["steps"]
    print("first second after a fade's end (ms of CPU per fade; by quarter second; busiest threads):")
    rows = [(n, fades) for n in series if n != "bare" and n not in own]
    rows += [(n, f) for n, f in own.items()] + ([("bare", fades)] if "bare" in series else [])
    for name, its in rows:
        quarters, by, counted = first_second(series[name], steps[name], its)
        if not counted:
            continue
        top = sorted(by.items(), key=lambda x: -x[1])[:5]
        print(f"  {name} ({counted} fades{'' if its is fades else ', its own'}): {sum(quarters):.1f} ms = "
              + " + ".join(f"{q:.1f}" for q in quarters) + ";  " + ", ".join(f"{label} {ms:.1f}" for label, ms in top))


# One fade's cost: the CPU time from a fade's start to FADE_TAIL_MS after its end (or the next fade's start), per fade.
FADE_TAIL_MS = 1000


def fade_cost(rows, steps, fades):
    """Per fade counted: {"all": ms, "web": ms, "web main": ms, "window": ms, "window main": ms}, the web process
    being WebKitWebProces and the window the family's root process; [] when no fade lies within the sampling."""
    fades = sorted(fades)
    out = []
    for k, (s, e) in enumerate(fades):
        until = min(e + FADE_TAIL_MS, fades[k + 1][0] if k + 1 < len(fades) else e + FADE_TAIL_MS)
        if s < rows[0][0] or until > rows[-1][0]:
            continue
        got = {"all": 0.0, "web": 0.0, "web main": 0.0, "window": 0.0, "window main": 0.0}
        for i in range(1, len(rows)):
            if rows[i][0] <= s or rows[i - 1][0] >= until:
                continue
            got["all"] += (rows[i][1] - rows[i - 1][1]) / 1e6
            for label, ns in steps[i].items():
                proc = label.split("/", 1)[0]
                if proc == "WebKitNetworkPr":
                    continue
                side = "web" if proc == "WebKitWebProces" else "window"
                got[side] += ns / 1e6
                if label.endswith(" (main)"):
                    got[side + " main"] += ns / 1e6
        out.append(got)
    return out


def fade_cost_line(name, costs, lengths):
    """One line: the mean cost of a fade (and its spread over the fades) for family `name`."""
    if not costs:
        return f"  {name}: no fade within the sampling"
    n = len(costs)
    mean = {key: sum(c[key] for c in costs) / n for key in costs[0]}
    sd = math.sqrt(sum((c["all"] - mean["all"]) ** 2 for c in costs) / max(1, n - 1))
    return (f"  {name}: {mean['all']:.0f} ms (sd {sd:.0f}) over {n} fades of median {quantile(lengths, 0.5):.0f} ms; "
            f"web process {mean['web']:.0f} (its main thread {mean['web main']:.0f}), window process "
            f"{mean['window']:.0f} (its main thread {mean['window main']:.0f})")


def fade_cost_report(runs):
    """runs: [(data, fades, own)] of one or more runs: one fade's cost for the program, the bare page running its own
    fade and the bare page in the program's fades."""
    print(f"one fade's cost (ms of CPU from its start to {FADE_TAIL_MS / 1000:g} s after its end, per fade):")
    per = {}
    for data, fades, own in runs:
        series, steps = data["series"], data["steps"]
        rows = [(n, fades) for n in programs(series, own)] + [(n, f) for n, f in own.items() if n in series]
        rows += [("bare", fades)] if "bare" in series else []
        for name, its in rows:
            costs, lengths = per.setdefault(name, ([], []))
            costs += fade_cost(series[name], steps[name], its)
            lengths += [e - s for s, e in its]
    for name, (costs, lengths) in per.items():
        print(fade_cost_line(name, costs, lengths))


def windows(rows, width_ms, skip):
    """Per window of width_ms: [ns, ms] of the sample intervals that skip() keeps."""
    out = []
    t_start = rows[0][0]
    for (t0, k0), (t1, k1) in zip(rows, rows[1:]):
        if skip(t0, t1):
            continue
        i = int((t0 - t_start) // width_ms)
        while len(out) <= i:
            out.append([0, 0])
        out[i][0] += k1 - k0
        out[i][1] += t1 - t0
    return [w for w in out if w[1] > 0]


def load_fades(path):
    return [(s, e if e else s + 1700) for s, e in json.load(open(path))]


def report(path, window_s, fades_path=None, own_fade_files=()):
    data = json.load(open(path))
    series = data["series"]
    fades = []
    if fades_path:
        fades = load_fades(fades_path)
    own = {name: load_fades(p) for name, p in (arg.split("=", 1) for arg in own_fade_files)}
    # a fade's last frames may come up to 100 ms after it
    kinds = [("", lambda t0, t1: False)]
    if fades_path:
        kinds.append((", holds", lambda t0, t1: any(t0 < e + 100 and t1 > s for s, e in fades)))
    names = list(series)
    bare = "bare" if "bare" in series else None
    for suffix, skip in kinds:
        per = {name: windows(series[name], window_s * 1000, skip) for name in names}
        for name in names:
            if suffix and name in own:
                continue  # its own fades are not the program's: counted in its own holds below
            w = per[name]
            if not w:
                print(f"{name}{suffix}: no sample interval kept")
                continue
            pct, se = ratio([x[0] for x in w], [x[1] * 1e6 for x in w])
            kept = sum(x[1] for x in w) / 1000
            line = f"{name + suffix:<16} {100 * pct:7.3f} % ± {100 * se:.3f}  over {kept:.1f} s in {len(w)} windows"
            if bare and name != bare and len(per[bare]) == len(w):
                r, rse = ratio([x[0] for x in w], [x[0] for x in per[bare]])
                line += f";  ratio to bare {r:.2f} ± {rse:.2f} (goal: at most 1.5)"
            print(line)
            if suffix:
                rows = series[name]
                spent = {}
                for i in range(1, len(rows)):
                    if not skip(rows[i - 1][0], rows[i][0]):
                        for label, ns in data["steps"][name][i].items():
                            spent[label] = spent.get(label, 0) + ns
                top = sorted(spent.items(), key=lambda x: -x[1])[:6]
                print(f"    {name + suffix} by thread (% of one core): " + ", ".join(
                    f"{label} {100 * ns / 1e6 / (kept * 1000):.3f}" for label, ns in top))
    if fades:
        holds_report(series, fades, own)
        holds_report(series, fades, own, LATE_HOLD_AFTER_MS)
        if bare:
            by_after = {HOLD_AFTER_MS: {}, LAST_FRAME: {}, LATE_HOLD_AFTER_MS: {}}
            goal_runs(data, fades, own, by_after)
            goal_report(by_after)
        first_second_report(data, fades, own)
        fade_cost_report([(data, fades, own)])
        # where a change's CPU goes: by the time since the last fade began, in half seconds
        starts = sorted(s for s, _ in fades)
        for name in programs(series, own):
            bins = {}
            for (t0, k0), (t1, k1) in zip(series[name], series[name][1:]):
                began = [s for s in starts if s <= t0]
                if not began:
                    continue
                b = int((t0 - began[-1]) // 500)
                ns, ms = bins.get(b, (0, 0))
                bins[b] = (ns + k1 - k0, ms + t1 - t0)
            print(f"  {name} by time since a fade began (s: %): " + ", ".join(
                f"{b / 2:g} {100 * ns / 1e6 / ms:.1f}" for b, (ns, ms) in sorted(bins.items()) if b < 16))
        # the holds alone, by the time since the last fade ended, in seconds: where the wake-ups after a change lie,
        # and the threads that run in each second
        in_fade = kinds[-1][1]
        ends = sorted(e for _, e in fades)
        for name in programs(series, own):
            rows = series[name]
            bins = {}
            for i in range(1, len(rows)):
                t0, t1 = rows[i - 1][0], rows[i][0]
                ended = [e for e in ends if e <= t0]
                if in_fade(t0, t1) or not ended:
                    continue
                b = int((t0 - ended[-1]) // 1000)
                ns, ms, by = bins.get(b, (0, 0, {}))
                for label, moved in data["steps"][name][i].items():
                    by[label] = by.get(label, 0) + moved
                bins[b] = (ns + rows[i][1] - rows[i - 1][1], ms + t1 - t0, by)
            print(f"  {name}, holds by seconds since a fade ended (s: % over s kept; busiest threads %):")
            for b, (ns, ms, by) in sorted(bins.items()):
                if b >= 8:
                    continue
                top = sorted(by.items(), key=lambda x: -x[1])[:3]
                print(f"    {b}: {100 * ns / 1e6 / ms:.3f} over {ms / 1000:.1f} s; " + ", ".join(
                    f"{label} {100 * v / 1e6 / ms:.3f}" for label, v in top))
            # the last two seconds before each change, in quarter seconds: CPU time per change
            starts = sorted(s for s, _ in fades)
            before = {}
            for i in range(1, len(rows)):
                t0, t1 = rows[i - 1][0], rows[i][0]
                coming = [s for s in starts if s >= t1]
                if in_fade(t0, t1) or not coming or coming[0] - t1 >= 2000:
                    continue
                b = int((coming[0] - t1) // 250)
                ns, by = before.get(b, (0, {}))
                for label, moved in data["steps"][name][i].items():
                    by[label] = by.get(label, 0) + moved
                before[b] = (ns + rows[i][1] - rows[i - 1][1], by)
            changes = max(1, sum(1 for s in starts if rows[0][0] + 2000 <= s <= rows[-1][0]))
            print(f"  {name}, holds before a change (ms before it: ms of CPU per change; busiest thread):")
            print("    " + ", ".join(
                f"{b * 250}: {ns / 1e6 / changes:.1f}"
                + (f" ({max(by.items(), key=lambda x: x[1])[0]})" if ns / 1e6 / changes >= 1 else "")
                for b, (ns, by) in sorted(before.items())))
    for name in names:
        threads = data["threads"][name]
        total = sum(t[2] for t in threads) or 1
        seconds = (series[name][-1][0] - series[name][0][0]) / 1000
        by_proc = {}
        for proc, _, ns, _, _ in threads:
            by_proc[proc] = by_proc.get(proc, 0) + ns
        procs = ", ".join(f"{p} {100 * ns / 1e9 / seconds:.3f} %" for p, ns in sorted(by_proc.items(), key=lambda x: -x[1]))
        born = sum(1 for t in threads if t[4])
        ended = sum(1 for t in threads if not t[3])
        tick_pct = 100 * data["ticks"].get(name, 0) / HZ / seconds
        print(f"  {name}: {procs}; threads born {born}, ended {ended}; tick counters say {tick_pct:.2f} %")
        by_thread = {}
        for proc, comm, ns, _, _ in threads:
            n, sum_ns = by_thread.get((proc, comm), (0, 0))
            by_thread[(proc, comm)] = (n + 1, sum_ns + ns)
        top = sorted(by_thread.items(), key=lambda x: -x[1][1])[:8]
        print("    busiest threads (share of the family): " + ", ".join(
            f"{proc}/{comm}{f' x{n}' if n > 1 else ''} {100 * ns / total:.0f}%" for (proc, comm), (n, ns) in top if ns > 0))


def pool(dirs):
    """The goal's figure over the runs kept in dirs (run.sh's IDLE_KEEP: Home.json and fades.json in each)."""
    by_after = {HOLD_AFTER_MS: {}, LAST_FRAME: {}, LATE_HOLD_AFTER_MS: {}}
    for d in dirs:
        goal_runs(json.load(open(os.path.join(d, "Home.json"))), load_fades(os.path.join(d, "fades.json")),
                  ["barefade"], by_after)
    goal_report(by_after)


def fade_costs(dirs):
    """One fade's cost over the runs kept in dirs (with barefade_fades.json when the bare page ran its own fade)."""
    runs = []
    for d in dirs:
        own_path = os.path.join(d, "barefade_fades.json")
        own = {"barefade": load_fades(own_path)} if os.path.exists(own_path) else {}
        runs.append((json.load(open(os.path.join(d, "Home.json"))), load_fades(os.path.join(d, "fades.json")), own))
    fade_cost_report(runs)


if __name__ == "__main__":
    if sys.argv[1] == "pool":
        pool(sys.argv[2:])
    elif sys.argv[1] == "fades":
        fade_costs(sys.argv[2:])
    elif sys.argv[1] == "sample":
        sample(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5:])
    else:
        report(sys.argv[2], float(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else None, sys.argv[5:])
