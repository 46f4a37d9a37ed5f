#!/usr/bin/env bash
# The page keeps its settings in the user-data document: a document written beforehand through the backend is
# restored at start, a setting changed in the page is in the file within two seconds, closing the window writes a
# change still pending, recents carrying more base64 than the web view's storage holds are restored through the MIDI
# cache and kept by the next write, and an unreadable document is kept aside while the page starts with its defaults.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home
DATA=$HOME_DIR/.local/share/com.tovalune.app
DOC=$DATA/tovalune-user-data.json
UNREADABLE='{"settings": {"carnettoTheme": "li'

# start MODE: starts the program with an empty web-view storage, so local storage can come only from the document;
# the page then changes its marker setting as MODE says (page_user_data.js).
start() {
  rm -rf "$DATA/webview"
  printf 'window.tvMode = "%s";\n' "$1" >"$TV_TMP/user-data.js"
  cat "$TV_SOURCE/tests/window/page_user_data.js" >>"$TV_TMP/user-data.js"
  tv_page_script "$TV_TMP/user-data.js"
  tv_start_program "$HOME_DIR"
}

# doc_has TEXT SECONDS: waits until the document on disk holds TEXT.
doc_has() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" "$DOC" 2>/dev/null && return 0
    sleep 0.1
  done
  tv_fail "the document lacks $1 after $2 s: $(head -c 400 "$DOC" 2>/dev/null)"
}

close_window() {
  local w=""
  for _ in $(seq 100); do w=$(tv_main_window) && break; sleep 0.05; done
  [ -n "$w" ] || tv_fail "no mapped window"
  xdotool windowactivate --sync "$w" key --clearmodifiers alt+F4
  for _ in $(seq 100); do kill -0 "$TV_APP_PID" 2>/dev/null || return 0; sleep 0.05; done
  tv_fail "the window did not close"
}

tv_start_display
mkdir -p "$HOME_DIR"
stored='{"version":1,"kind":"tovalune-user-data","settings":{"carnettoTheme":"light","tvSaxKey":"tenor","tvTestMarker":"before"},"recents":[],"favorites":[],"favoritesMeta":{},"aiLearning":null}'
args=$(/usr/bin/python3 -c 'import json,sys; print(json.dumps({"content": sys.argv[1]}))' "$stored")
HOME=$HOME_DIR "$TV_BUILD/tovalune-invoke" tv_user_data_write_default "$args" >/dev/null ||
  tv_fail "the backend did not write the document"

# 1. The stored document is restored; a change reaches the file within two seconds, and a change made just before
#    closing the window is written on the way out.
start then-close
tv_expect_result restored '{"theme": "light", "sax": "tenor", "marker": "before", "dark": false}'
tv_wait_for_log 'page-test set=' 120
tv_expect_result set '"changed"'
doc_has '"tvTestMarker": "changed"' 2
tv_screenshot page-user-data-restored
tv_wait_for_log 'page-test pending="closing"' 10
close_window
doc_has '"tvTestMarker": "closing"' 1

# 2. After a restart the last change is back.
start report
tv_expect_result restored '{"theme": "light", "sax": "tenor", "marker": "closing", "dark": false}'
tv_stop_program

# 3. A document whose six recents carry 1 MiB of base64 each (as the former version wrote them; more than the web
#    view's storage holds in one key) is restored whole: each piece's bytes go to the MIDI cache, the list keeps
#    their keys, and the next write keeps all six with nothing set aside.
/usr/bin/python3 - "$DOC" "$TV_TMP/large-expected.json" <<'PY'
import base64, json, random, sys
rng = random.Random(64)
recents = []
for i in range(6):
    data = rng.randbytes(786432)
    recents.append({"source": "import", "name": f"large piece {i}.mid", "b64": base64.b64encode(data).decode(),
                    "idbKey": f"tvtest-large-{i}", "hash": f"tvtest-large-{i}", "len": len(data),
                    "trackIdx": None, "trackName": "", "ts": 1700000000000 + i})
doc = {"version": 1, "kind": "tovalune-user-data", "settings": {"carnettoTheme": "light", "tvTestMarker": "large"},
       "recents": recents, "favorites": [], "favoritesMeta": {}, "aiLearning": None}
json.dump(doc, open(sys.argv[1], "w"), indent=2)
json.dump(doc, open(sys.argv[2], "w"))
PY
start change
tv_expect_result restored '{"theme": "light", "sax": null, "marker": "large", "dark": false}'
tv_expect_result recents "$(/usr/bin/python3 -c 'import json; print(json.dumps([[f"large piece {i}.mid", f"tvtest-large-{i}", 0] for i in range(6)]))')"
tv_wait_for_log 'page-test set=' 120
doc_has '"tvTestMarker": "changed"' 2
/usr/bin/python3 - "$DOC" "$TV_TMP/large-expected.json" "$DATA/tovalune-cache" <<'PY' || tv_fail "the large recents were not kept"
import base64, json, os, sys
saved, expected, cache = json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), sys.argv[3]
names = [(e["name"], e["idbKey"], e["len"]) for e in saved["recents"]]
want = [(e["name"], e["idbKey"], e["len"]) for e in expected["recents"]]
assert names == want, f"the written recents: {names}"
for e in expected["recents"]:
    path = os.path.join(cache, e["idbKey"] + ".mid")
    assert open(path, "rb").read() == base64.b64decode(e["b64"]), f"{path} differs"
PY
if ls "$DOC".bad-* >/dev/null 2>&1; then tv_fail "a document was set aside: $(ls "$DOC".bad-*)"; fi
tv_stop_program

# 4. An unreadable document is kept aside before the first write over it; the page starts with its defaults.
printf '%s' "$UNREADABLE" >"$DOC"
start change
tv_expect_result restored '{"theme": "dark", "sax": null, "marker": null, "dark": true}'
tv_wait_for_log 'page-test set=' 120
tv_expect_result set '"changed"'
doc_has '"tvTestMarker": "changed"' 2
aside=$(ls "$DOC".bad-* 2>/dev/null | head -n1)
[ -n "$aside" ] || tv_fail "the unreadable document was not kept aside"
[ "$(cat "$aside")" = "$UNREADABLE" ] || tv_fail "the kept copy differs: $(cat "$aside")"
/usr/bin/python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["kind"] == "tovalune-user-data"' "$DOC" ||
  tv_fail "the new document is not valid"
tv_stop_program
echo "page user data: ok"
