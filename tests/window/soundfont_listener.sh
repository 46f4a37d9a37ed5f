#!/usr/bin/env bash
# The SoundFont comes into the real page through the backend's loopback listener: the page's fetch from its own
# origin is answered, the synthesizer loads the file from there and plays a note, nothing falls back to the asset
# scheme, and its bytes reach the synthesizer from a worker, the page's thread neither reading them nor handing
# them on; the same URL asked with another Origin, or none, is refused.
source "$(dirname "$0")/support/lib.sh"

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/soundfont_listener.js"
tv_start_program
got=$(tv_page_result source 120)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "source: $got"
import json, re, sys
r = json.loads(sys.argv[1])
assert re.fullmatch(r"http://127\.0\.0\.1:\d+/[0-9a-f]{32}/.+/assets/soundfonts/FluidR3_GM\.sf2", r["url"]), r
assert r["origin"] == "tovalune://localhost", r
assert (r["head"], r["range"], r["magic"]) == (200, 206, "RIFF"), r
PY
url=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["url"])' "$got")
status() { curl -s -o /dev/null -w '%{http_code}' -r 0-3 "$@" "$url"; }
[ "$(status -H 'Origin: tovalune://localhost')" = 206 ] || tv_fail "the page's origin is refused outside the page"
for origin in null 'tovalune://evil' 'http://127.0.0.1' 'tovalune://localhost.evil'; do
  [ "$(status -H "Origin: $origin")" = 403 ] || tv_fail "origin $origin is not refused"
done
[ "$(status)" = 403 ] || tv_fail "a request without an Origin is not refused"

got=$(tv_page_result loaded 200)
/usr/bin/python3 - "$got" "$url" <<'PY' || tv_fail "loaded: $got"
import json, sys
r = json.loads(sys.argv[1])
assert (r["loadedPath"], r["sfontId"], r["onPage"]) == (sys.argv[2], True, {"handed": 0, "bodies": []}), r
PY
got=$(tv_page_result played 200)
/usr/bin/python3 - "$got" "$url" <<'PY' || tv_fail "played: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r == {"loadedPath": sys.argv[2], "sfontId": True, "sounded": True}, r
PY
tv_wait_for_log 'page-test done' 30
! grep -aq 'loopback listener failed\|listener URL failed\|in a worker failed\|to the worker failed' "$TV_TMP/app.log" ||
  tv_fail "the SoundFont fell back"
tv_stop_program
echo "soundfont listener: ok"
