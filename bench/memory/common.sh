# Shared by the memory benches: a private sound server and the memory of the program's processes.

# Starts the program on a private sound server and display, the page running the bench's script FILE.
start_bench() {
  tv_page_script "$1"
  echo "machine load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
  start_sound_server
  tv_start_display
  tv_start_program
}

# A private sound server: its own runtime folder and socket, a null sink, no authentication for the local socket.
start_sound_server() {
  local dir=$TV_TMP/pulse
  mkdir -p "$dir/runtime"
  cat >"$dir/default.pa" <<PA
load-module module-null-sink sink_name=bench_null
set-default-sink bench_null
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
PA
  PULSE_RUNTIME_PATH=$dir/runtime HOME=$dir pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no >"$dir/server.log" 2>&1 &
  TV_PIDS+=($!)
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 100); do [ -S "$dir/native" ] && return 0; sleep 0.05; done
  tv_fail "the sound server did not start: $(tail -n 3 "$dir/server.log")"
}

# The process and its descendants (the web and network processes are children of the program).
family() {
  local pid=$1
  echo "$pid"
  for child in $(pgrep -P "$pid"); do family "$child"; done
}
rss_of() {
  awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$1/status" 2>/dev/null || echo 0
}
# The web process's resident memory by kind of mapping: the script engine's large reserved regions (its cage and
# WebAssembly memories, 1 GB or more of address space each), the C heap, other anonymous memory, files.
web_detail() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { kind = $6 == "[heap]" ? "heap" : (NF >= 6 && $6 !~ /^\[/ ? "file" : "anon") }
       /^Size:/ { if (kind == "anon" && $2 >= 1048576) kind = "big" }
       /^Rss:/ { mb[kind] += $2 / 1024 }
       END { printf "big %d heap %d anon %d file %d", mb["big"], mb["heap"], mb["anon"], mb["file"] }' \
    "/proc/$1/smaps" 2>/dev/null
}

# With JSC_logGC=1 in the environment the script engines log each collection: each engine's heap after its latest
# collection (MB), how many collections it made so far, and its heap after its latest full collection (an eden
# collection leaves the older objects alone, garbage or not: only a full one tells what the engine keeps), read from
# the program's output FILE. Engines are named by their full address: two engines can share its last digits.
engine_heaps_now() {
  awk '/\[GC<0x[0-9a-f]+>: / { match($0, /GC<0x[0-9a-f]+>/); vm = substr($0, RSTART + 3, RLENGTH - 4) }
       /\[GC<0x[0-9a-f]+>: START .*=> FullCollection/ { full[vm] = 1 }
       /\[GC<0x[0-9a-f]+>: START .*=> EdenCollection/ { full[vm] = 0 }
       /\[GC<0x[0-9a-f]+>: .*=> [0-9]+kb, p=/ { after = $0; sub(/.*=> /, "", after); live[vm] = int(after / 1024)
         count[vm] += 1; if (full[vm]) { fulls[vm] += 1; afterFull[vm] = int(after / 1024) } }
       END { for (vm in live) printf "%s %d MB after %d collections (%d MB after the last of %d full); ", vm, live[vm],
             count[vm], afterFull[vm], fulls[vm] }' "$1"
}

# The class of a run by the synthesizer worklet's script engine (the engine the SoundFont lands in: the one whose heap
# grew largest before the first cycle ended), from the program's output FILE with JSC_logGC=1: the heap at the start
# of its last collection before the first cycle ended, "early" (under 200 MB: before the SoundFont landed in it) or
# "late" (200 MB or more).
worklet_class() {
  awk '/page-test cycle=\{"n":1,/ { exit }
       /\[GC<0x[0-9a-f]+>: START [A-Z]+ [0-9]+kb => / {
         match($0, /GC<0x[0-9a-f]+>/); vm = substr($0, RSTART + 3, RLENGTH - 4)
         kb = $0; sub(/.*START [A-Z]+ /, "", kb); kb = int(kb); last[vm] = kb
         kind[vm] = $0 ~ /FullCollection/ ? "full" : "eden"; if (kb > top[vm]) top[vm] = kb }
       END { best = ""; for (vm in top) if (best == "" || top[vm] > top[best]) best = vm
             if (best == "") { print "unknown (no collection logged: JSC_logGC=1?)"; exit }
             mb = int(last[best] / 1024)
             printf "%s (the worklet engine %s last collected before the first cycle ended at %d MB, %s)\n",
               mb < 200 ? "early" : "late", best, mb, kind[best] }' "$1"
}

# The collections of each script engine after the first cycle ended, from the program's output FILE with JSC_logGC=1:
# by cycle, kind (F full, E eden) and heap at their start in MB ("c4F27": in the fourth cycle, a full one at 27 MB).
# The worklet's engine is marked as above; the page's is the one that collects at a few tens of MB.
collections_in_cycles() {
  awk '/page-test cycle=\{"n":1,/ { started = 1 }
       /page-test cycle=\{"n":[0-9]+,/ { match($0, /"n":[0-9]+/); done = substr($0, RSTART + 4, RLENGTH - 4) }
       /\[GC<0x[0-9a-f]+>: START [A-Z]+ [0-9]+kb => / {
         match($0, /GC<0x[0-9a-f]+>/); vm = substr($0, RSTART + 3, RLENGTH - 4)
         kb = $0; sub(/.*START [A-Z]+ /, "", kb); kb = int(kb); if (!started && kb > top[vm]) top[vm] = kb
         if (started) list[vm] = list[vm] sprintf(" c%d%s%d", done + 1, $0 ~ /FullCollection/ ? "F" : "E", kb / 1024) }
       END { best = ""; for (vm in top) if (best == "" || top[vm] > top[best]) best = vm
             for (vm in list) printf "%s%s:%s; ", vm, vm == best ? " (worklet)" : "", list[vm]
             if (!length(list)) printf "none"; print "" }' "$1"
}
