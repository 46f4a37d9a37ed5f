#!/usr/bin/env bash
# Where the web process's native memory goes while a piece plays: runs bench/memory/run.sh (same arguments), attaches
# heaptrack to the web process once the first cycle is reported (the SoundFont loaded, the first Play done, so the
# load's own memory stays out), and at the end prints what bench/memory/native_live.py finds in the recording: the
# bytes still held over time by kind of caller, and the sites of the memory held from script callbacks.
# The web process runs with Malloc=1 (the web engine's own allocator then hands its requests to malloc, where
# heaptrack sees them; without it heaptrack sees only what GLib, GStreamer and the sound server's client allocate).
# Needs heaptrack, gdb and zstd. The recording is kept as $OUT (by default /tmp/tovalune-native.zst).
# Usage: bench/memory/native.sh BUILD_DIR [MIDI_FILE] [CYCLES] [PLAY_SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
out=${OUT:-/tmp/tovalune-native.zst}
for tool in heaptrack gdb zstdcat; do command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }; done
log=$(mktemp /tmp/tovalune-native.XXXXXX)
trap 'rm -f "$log"' EXIT
family() {
  echo "$1"
  for child in $(pgrep -P "$1"); do family "$child"; done
}
Malloc=${Malloc:-1} "$here/run.sh" "$@" > >(tee "$log") 2>&1 &
bench=$!
until grep -q '^1 ' "$log" 2>/dev/null; do
  kill -0 "$bench" 2>/dev/null || { wait "$bench"; exit $?; }
  sleep 0.5
done
web=""
for pid in $(family "$bench"); do [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = WebKitWebProces ] && web=$pid; done
[ -n "$web" ] || { echo "no web process found" >&2; wait "$bench"; exit 1; }
rm -f "$out"
heaptrack -o "${out%.zst}" -p "$web" >"$log.heaptrack" 2>&1 &
tracker=$!
wait "$bench"
status=$?
wait "$tracker"
rm -f "$log.heaptrack"
[ -s "$out" ] || { echo "heaptrack wrote no recording at $out" >&2; exit 1; }
echo "native memory of the web process from the second cycle on (heaptrack, $out):"
python3 "$here/native_live.py" "$out" 30 20
exit $status
