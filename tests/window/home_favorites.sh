#!/usr/bin/env bash
# Favourites and their groups belong to the user-data document: a piece starred in the Recents window, put into a
# new group with a display name and the group folded, is there in the same way after a restart and reopens.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home

start() {
  printf 'window.tvMode = "%s";\n' "$1" >"$TV_TMP/favorites.js"
  cat "$TV_SOURCE/tests/window/home_favorites.js" >>"$TV_TMP/favorites.js"
  tv_page_script "$TV_TMP/favorites.js"
  tv_start_program "$HOME_DIR"
}

tv_start_display
mkdir -p "$HOME_DIR"
start star
got=$(tv_page_result starred 120)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "starred: $got"
import json, sys
r = json.loads(sys.argv[1]); f = r["favorites"]; m = r["meta"]
assert len(f) == 1 and f[0]["name"] == "Four Notes.mid" and f[0]["hash"].startswith("fnv32:"), f
assert list(f[0].keys()) == ["name", "hash", "len", "b64", "idbKey", "source", "kind", "ts", "trackIdx", "trackName"], f
g = m["groups"]
assert len(g) == 1 and g[0]["name"] == "Warm-ups" and g[0]["id"].startswith("g_"), m
assert m["itemMeta"][f[0]["hash"]] == {"groupId": g[0]["id"], "displayName": "Arpeggio"}, m
assert m["groupCollapsed"] == {g[0]["id"]: 1}, m
PY
tv_screenshot home-favorites-before-restart
# The user-data document is written 1.5 s after the last change (later on a busy machine): wait for the group in it.
DOC=$HOME_DIR/.local/share/com.tovalune.app/tovalune-user-data.json
for _ in $(seq 600); do grep -q 'Warm-ups' "$DOC" 2>/dev/null && break; sleep 0.1; done
grep -q 'Warm-ups' "$DOC" || tv_fail "the user-data document holds no favourites group"
tv_close_window

start check
got2=$(tv_page_result restored 120)
/usr/bin/python3 - "$got" "$got2" <<'PY' || tv_fail "restored: $got2"
import json, sys
before = json.loads(sys.argv[1]); r = json.loads(sys.argv[2])
assert r["favorites"][0]["hash"] == before["favorites"][0]["hash"], r
assert r["meta"]["groups"] == before["meta"]["groups"], r
assert r["meta"]["itemMeta"] == before["meta"]["itemMeta"], r
assert r["shown"] == {"group": "Warm-ups", "collapsed": "1", "row": "MIDIArpeggio✎"}, r["shown"]
assert len(r["notes"].split()) == 4, r["notes"]
assert r["label"] == "Four Notes.mid", r
PY
tv_screenshot home-favorites-after-restart
tv_stop_program
echo "home favourites: ok"
