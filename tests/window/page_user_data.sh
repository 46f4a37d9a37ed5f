#!/usr/bin/env bash
# The page keeps its settings in the user-data document: a document written beforehand through the backend is
# restored at start, a setting changed in the page is in the file within two seconds, closing the window writes a
# change still pending, and an unreadable document is kept aside while the page starts with its defaults.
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

# 3. An unreadable document is kept aside before the first write over it; the page starts with its defaults.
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
