"""The memory one process maps, unmaps and gives back per Home fade cycle, from an strace of it (bench/idle/churn.sh).

  churn.py TRACE THREADS LABEL SECONDS

TRACE is `strace -f -e trace=mmap,munmap,madvise,brk` of the process over SECONDS, THREADS lines of "tid name" read
when the trace began, the main thread's first. Printed per 7 s cycle: the calls and megabytes of each kind, then
the same by thread group: the main thread, the unnamed threads (they carry the process's own name: the allocator's
scavenger among them) and each named kind of thread; and how many threads the process has.
"""

import re
import sys
from collections import defaultdict

CALL = re.compile(r"^(\d+)\s+(mmap|munmap|madvise)\((0x[0-9a-f]+|NULL), (\d+)(?:, ([A-Z_|0-9]+))?")
BRK = re.compile(r"^(\d+)\s+brk\((?:0x[0-9a-f]+|NULL)\)\s+= (0x[0-9a-f]+)")
CYCLE_S = 7.0


def main(trace, threads, label, seconds):
    names = {}
    main_tid = None
    for line in open(threads):
        tid, _, name = line.strip().partition(" ")
        if main_tid is None:
            main_tid = int(tid)
        names[int(tid)] = name
    own = names.get(main_tid, "")

    def group(tid):
        if tid == main_tid:
            return "main"
        name = names.get(tid)
        if name is None:
            return "new"
        if name == own:
            return "unnamed"
        return re.sub(r"[\d:#]+$", "", name) or name

    totals = defaultdict(lambda: [0, 0])
    by_group = defaultdict(lambda: defaultdict(lambda: [0, 0]))
    last_brk = None
    for line in open(trace, errors="replace"):
        m = CALL.match(line)
        if m:
            tid, call, _addr, size, flags = m.groups()
            kind = call if call != "madvise" else f"madvise {(flags or '').replace('MADV_', '').lower()}"
            for table in (totals, by_group[group(int(tid))]):
                table[kind][0] += 1
                table[kind][1] += int(size)
            continue
        m = BRK.match(line)
        if m:
            top = int(m.group(2), 16)
            if last_brk is not None and top != last_brk:
                kind = "brk grown" if top > last_brk else "brk shrunk"
                for table in (totals, by_group[group(int(m.group(1)))]):
                    table[kind][0] += 1
                    table[kind][1] += abs(top - last_brk)
            last_brk = top
    cycles = float(seconds) / CYCLE_S

    def row(table):
        if not table:
            return "nothing"
        return "; ".join(f"{k} {n / cycles:.1f} x {b / cycles / 1e6:.2f} MB" for k, (n, b) in sorted(table.items()))

    kinds = defaultdict(int)
    for tid in names:
        kinds[group(tid)] += 1
    print(f"{label} ({len(names)} threads): {row(totals)}")
    print("    threads: " + ", ".join(f"{k} {n}" for k, n in sorted(kinds.items())))
    for name, table in sorted(by_group.items()):
        print(f"    {name}: {row(table)}")


if __name__ == "__main__":
    main(*sys.argv[1:5])
