"""Native memory still held over time, from a heaptrack recording of the web process (for bench/memory/native.sh).

  native_live.py FILE.zst [PERIOD_S [TOP]]

Replays the recording's allocations and frees and prints, every PERIOD_S seconds (30 by default), the bytes still
held by kind of caller: "main:script" (the window's thread, reached from a script callback: listeners, animation
frames, timers), "main:other" (the window's thread otherwise: style, layout, painting, messages), and the other
threads by the first frames of their stacks (the audio rendering thread, the compiler threads). Then the TOP sites
(20 by default) of main:script at its highest point: bytes, count and the commonest sizes, with the frames nearest
to the allocation. Memory that climbs between two points and falls back at once is garbage that the script engine
frees at its next full collection; memory that climbs for good is held.
Without the web engine's debug symbols most frames show as addresses: compare a site's count and sizes with what each
Play made (the "made" counts of run.sh's cycle lines: audio nodes by kind). Run the web process with Malloc=1 so that
the engine's own allocator hands its requests to malloc, where heaptrack sees them.
"""

import collections
import subprocess
import sys

ALLOCATORS = ("fastMalloc", "fastZeroedMalloc", "FastMalloc", "fastRealloc", "FastRealloc", "FastCompact", "malloc")


class Recording:
    def __init__(self):
        self.strings = [None]
        self.ips = [None]
        self.traces = [(0, 0)]
        self.sizes = []
        self.trace_of = []
        self.kinds = {}

    def names(self, trace):
        out = []
        while trace:
            ip, trace = self.traces[trace]
            address, function = self.ips[ip]
            out.append(self.strings[function] if function else hex(address))
        return out  # the allocation first

    def kind(self, trace):
        if trace not in self.kinds:
            names = self.names(trace)
            root = names[::-1]
            if any("start_thread" in n for n in names):
                kind = "thread:" + ";".join(root[2:5])
            elif any("profiledCall" in n for n in names):
                kind = "main:script"
            else:
                kind = "main:other"
            self.kinds[trace] = kind
        return self.kinds[trace]

    def site(self, trace):
        frames = []
        for name in self.names(trace):
            if "profiledCall" in name:
                break
            if not any(a in name for a in ALLOCATORS):
                frames.append(name)
        return tuple(frames[:5])


def replay(path, rec):
    """Reads the recording into rec and yields its events: (+1 or -1, allocation index) and (0, time in ms)."""
    stream = subprocess.Popen(["zstdcat", path], stdout=subprocess.PIPE, text=True, errors="replace")
    try:
        for row in stream.stdout:
            tag = row[:2]
            parts = row.split()
            if tag == "s ":
                rec.strings.append(row.rstrip("\n").split(" ", 2)[2] if len(parts) > 2 else "")
            elif tag == "i ":
                values = [int(x, 16) for x in parts[1:]]
                rec.ips.append((values[0], values[2] if len(values) > 2 else 0))
            elif tag == "t ":
                rec.traces.append((int(parts[1], 16), int(parts[2], 16)))
            elif tag == "a ":
                rec.sizes.append(int(parts[1], 16))
                rec.trace_of.append(int(parts[2], 16))
            elif tag in ("+ ", "- "):
                yield (1 if tag == "+ " else -1), int(parts[1], 16)
            elif tag == "c ":
                yield 0, int(parts[1], 16)
    finally:
        stream.kill()
        stream.wait()


def main():
    path = sys.argv[1]
    period_ms = float(sys.argv[2] if len(sys.argv) > 2 else 30) * 1000
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    rec = Recording()
    held = collections.Counter()
    best = (0, 0)
    printed = -period_ms
    now = 0

    def line(tag):
        kinds = sorted(held.items(), key=lambda kv: -kv[1])[:5]
        print(f"{tag:>6}  " + " | ".join(f"{k} {v / 1048576:.1f} MB" for k, v in kinds))

    for sign, value in replay(path, rec):
        if sign:
            kind = rec.kind(rec.trace_of[value])
            held[kind] += sign * rec.sizes[value]
            if kind == "main:script" and held[kind] > best[0]:
                best = (held[kind], now)
        else:
            now = value
            if now - printed >= period_ms:
                line(f"{now / 1000:.0f} s")
                printed = now
    line("end")
    # The sites at main:script's highest point: the recording replayed once more up to that time.
    print(f"main:script highest: {best[0] / 1048576:.1f} MB at {best[1] / 1000:.0f} s; its sites then:")
    show_sites(path, best[1], top)


def show_sites(path, until_ms, top):
    rec = Recording()
    sites = collections.Counter()
    counts = collections.Counter()
    by_size = collections.defaultdict(collections.Counter)
    for sign, value in replay(path, rec):
        if not sign:
            if value >= until_ms:
                break
            continue
        trace = rec.trace_of[value]
        if rec.kind(trace) != "main:script":
            continue
        site = rec.site(trace)
        sites[site] += sign * rec.sizes[value]
        counts[site] += sign
        by_size[site][rec.sizes[value]] += sign
    for site, size in sites.most_common(top):
        common = ", ".join(f"{n} x {s} B" for s, n in by_size[site].most_common(3) if n > 0)
        print(f"  {size / 1024:8.0f} KB {counts[site]:7d} held ({common}): {' < '.join(site)}")


if __name__ == "__main__":
    main()
