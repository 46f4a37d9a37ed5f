#!/usr/bin/env bash
# What the web view's main thread (the page's thread) spends to take in the SoundFont, by the way it comes: one
# HTTP body read with fetch (as the page reads it now), WebSocket messages, and both read in a dedicated worker. A
# bare WebKitGTK page (loader.c) served by a small local server (server.py); the CPU time of the web process's main
# thread from the read's start to its end, and the wall time, median over ROUNDS rounds alternated. The bridge's
# calls while the page starts wait behind this thread.
# Usage: bench/bridge/transport/run.sh BUILD_DIR [ROUNDS] [MESSAGE_BYTES]
source "$(dirname "$0")/../../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
rounds=${2:-3}
file="$TV_BUILD/assets/soundfonts/FluidR3_GM.sf2"
[ -f "$file" ] || tv_fail "no SoundFont at $file"
cc -O2 -o "$TV_TMP/loader" "$here/loader.c" $(pkg-config --cflags --libs webkit2gtk-4.1) || tv_fail "cannot build the loader"
tv_start_display
export WEBKIT_DISABLE_COMPOSITING_MODE=1 HOME="$TV_TMP/home"
mkdir -p "$HOME"
/usr/bin/python3 "$here/server.py" "$file" "${3:-1048576}" >"$TV_TMP/port" &
TV_PIDS+=($!)
for _ in $(seq 100); do [ -s "$TV_TMP/port" ] && break; sleep 0.05; done
port=$(cat "$TV_TMP/port")
# CPU time of a process's main thread, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/task/$1/stat"; }
load=$(cut -d' ' -f1 /proc/loadavg)
for _ in $(seq "$rounds"); do
  for mode in body ws body-worker ws-worker; do
    coproc LOADER { exec "$TV_TMP/loader" "http://127.0.0.1:$port/#$mode" 2>/dev/null; }
    loader=$LOADER_PID
    read -r line <&"${LOADER[0]}"
    [ "$line" = start ] || tv_fail "the page did not start: $line"
    web=$(pgrep -P "$loader" -f WebKitWebProcess | head -n1)
    before=$(ticks "$web")
    read -r line <&"${LOADER[0]}"
    after=$(ticks "$web")
    wait "$loader" || true
    echo "${line#report=}" | /usr/bin/python3 -c 'import json, sys
row = json.load(sys.stdin); row["cpuMs"] = (int(sys.argv[2]) - int(sys.argv[1])) * 1000 // int(sys.argv[3])
print(json.dumps(row))' "$before" "$after" "$(getconf CLK_TCK)" | tee -a "$TV_TMP/rows"
  done
done
/usr/bin/python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
print(f"the SoundFont into the page, median over {sys.argv[2]} rounds, load average {sys.argv[3]} at the start:")
body = None
for mode in ("body", "ws", "body-worker", "ws-worker"):
    cpu, wall, pieces = (statistics.median(r[k] for r in rows if r["mode"] == mode) for k in ("cpuMs", "ms", "pieces"))
    body = body or cpu
    print(f"  {mode:12} page thread CPU {cpu:6.0f} ms ({cpu / body:.2f}x one body), wall {wall:6.0f} ms, {pieces:.0f} pieces")
' "$TV_TMP/rows" "$rounds" "$load"
