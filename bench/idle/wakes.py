"""The web process's wake-ups between the Home pictures' cross-fades, from a system-call trace (bench/idle, IDLE_TRACE=1).

  wakes.py TRACE FADES THREADS

TRACE is `strace -f -tt` of the web process, FADES the fades ([[start, end], ...] in epoch ms), THREADS lines of
"tid name" read when the trace began, the main thread's first. The main thread waits in poll() between its tasks:
each return is a wake-up, the timeout it had armed says which timer woke it, and the wall time until its next poll()
is what that wake ran (system calls included; on a loaded machine also the time it waited for a core). Printed: the main thread's wake-ups of the
first cycles by seconds since the fade ended, the main thread's running time by second since a fade ended averaged
over the cycles, and the memory each thread gave back (madvise DONTNEED) by second since a fade ended.
The trace slows the process: read its times as an order, not as figures.
"""

import datetime
import json
import re
import sys

LINE = re.compile(r"(\d+)\s+(\d\d):(\d\d):(\d\d\.\d+) (.*)")
POLL_CALL = re.compile(r"poll\(\[.*\], \d+, (-?\d+)")
DURATION = re.compile(r"<(\d+\.\d+)>$")
GIVE_BACK = re.compile(r"madvise\(0x[0-9a-f]+, (\d+), MADV_DONTNEED")


def events(path, day):
    for line in open(path, errors="replace"):
        m = LINE.match(line)
        if not m:
            continue
        tid, h, mi, s, rest = m.groups()
        t = datetime.datetime(day.year, day.month, day.day, int(h), int(mi), tzinfo=datetime.timezone.utc).timestamp()
        yield int(tid), t + float(s), rest


def main(trace, fades_path, threads_path):
    fades = [(s / 1000, (e or s + 1700) / 1000) for s, e in json.load(open(fades_path))]
    names = {}
    main_tid = None
    for line in open(threads_path):
        tid, _, name = line.strip().partition(" ")
        names[int(tid)] = name
        main_tid = int(tid) if main_tid is None else main_tid
    day = datetime.datetime.fromtimestamp(fades[0][0], datetime.timezone.utc).date()

    def cycle(t):
        """(index of the fade that ended last, seconds since it ended) while in a hold, else None."""
        for i, (s, e) in enumerate(fades):
            following = fades[i + 1][0] if i + 1 < len(fades) else float("inf")
            if e <= t < following:
                return i, t - e
        return None

    wakes = {}  # hold -> [(seconds since the fade ended, armed timeout ms, ran ms)]
    ran_by_second = {}
    given = {}  # (thread, second) -> bytes
    woke = None  # (time, armed timeout) of the main thread's last return from poll()
    armed = None
    for tid, t, rest in events(trace, day):
        where = cycle(t)
        if tid == main_tid:
            call = POLL_CALL.match(rest)
            if call:
                if woke and where:
                    i, since = where
                    ran = (t - woke[0]) * 1000
                    wakes.setdefault(i, []).append((since, woke[1], ran))
                    ran_by_second[int(since)] = ran_by_second.get(int(since), 0) + ran
                armed = int(call.group(1))
                took = DURATION.search(rest)
                woke = (t + float(took.group(1)), armed) if took and "unfinished" not in rest else None
            elif rest.startswith("<... poll resumed>"):
                woke = (t, armed)
        m = GIVE_BACK.search(rest)
        if m and where:
            key = (names.get(tid, f"thread {tid}"), int(where[1]))
            given[key] = given.get(key, 0) + int(m.group(1))

    print("web main thread, wake-ups that ran 1 ms or more in the holds (s since the fade ended: ran ms, timer armed ms):")
    for i in sorted(wakes)[:5]:
        shown = [f"{since:.2f}: {ran:.0f} ({armed})" for since, armed, ran in wakes[i] if ran >= 1]
        print(f"  hold {i}: " + ", ".join(shown))
    n = max(1, len(wakes))
    print(f"web main thread, ran per hold by second since the fade ended (ms, over {n} holds): " + ", ".join(
        f"{s}: {ms / n:.1f}" for s, ms in sorted(ran_by_second.items()) if s < 8))
    print("memory given back (madvise DONTNEED) per hold by second since the fade ended (kB):")
    for thread in sorted({k[0] for k in given}):
        print(f"  {thread}: " + ", ".join(
            f"{s}: {given[(thread, s)] / 1024 / n:.0f}" for s in range(8) if (thread, s) in given))


if __name__ == "__main__":
    main(*sys.argv[1:4])
