#!/usr/bin/env bash
# A scale practised from the Scales page is in the recents with its library path, its bytes are in the backend's
# MIDI cache under its identity, and after a restart it is still in the recents and reopens from them.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home
DATA=$HOME_DIR/.local/share/com.tovalune.app

start() {
  printf 'window.tvMode = "%s";\n' "$1" >"$TV_TMP/scales.js"
  cat "$TV_SOURCE/tests/window/scales_recents.js" >>"$TV_TMP/scales.js"
  tv_page_script "$TV_TMP/scales.js"
  tv_start_program "$HOME_DIR"
}

tv_start_display
mkdir -p "$HOME_DIR"
start practise
got=$(tv_page_result practised 120)
/usr/bin/python3 - "$got" "$DATA" <<'PY' || tv_fail "practised: $got"
import json, sys
r = json.loads(sys.argv[1]); e = r["entry"]
assert e["source"] == "scale" and e["name"] == "C Major.mid" and e["relPath"] == "Major Scales/Major/C Major.mid", e
assert e["len"] == 305 and e["b64"] == "" and e["hash"].startswith("fnv32:"), e
assert r["speed"] == "0.25", r
assert r["cache"].startswith(sys.argv[2] + "/tovalune-cache/"), r
PY
cache=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["cache"])' "$got")
want=$(node "$TV_SOURCE/tools/scales/scale_library.mjs" "Major Scales/Major/C Major.mid" alto)
[ "$(od -An -tx1 -v "$cache" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" = "$want" ] ||
  tv_fail "the cached file is not the library's C Major"
tv_screenshot scales-recents-practised
sleep 2 # the user-data document is written 1.5 s after the last change
tv_close_window

start reopen
got=$(tv_page_result reopened 120)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "reopened: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["entry"]["source"] == "scale" and r["entry"]["name"] == "C Major.mid" and r["entry"]["len"] == 305, r
assert r["after"]["relPath"] == "Major Scales/Major/C Major.mid" and r["after"]["hash"] == r["entry"]["hash"], r
assert r["source"] == "scale" and r["path"] == "Major Scales/Major/C Major.mid", r
assert r["notes"] == 29 and r["label"] == "C Major.mid", r
PY
tv_screenshot scales-recents-reopened
tv_stop_program
echo "scales recents: ok"
