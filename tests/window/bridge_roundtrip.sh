#!/usr/bin/env bash
# The page reaches the host: command round trips, typed-argument and not-found rejections, events from the page and
# from the backend (an event before the answer of the call that raised it), calls in flight at once (each answer and
# error text to its own caller, unchanged and in order), two long answers among short ones of their queue (fetched
# in ranges from the loopback listener, whole, in order and not passed by them), two long answers of a long array
# each parsed in parts, equal to what was written and in order, calls queued before the bridge is
# ready, permission refusals, the dialog page script, and no host at all for a page of another origin.
source "$(dirname "$0")/support/lib.sh"

# A page of another origin, served on the loopback address.
mkdir -p "$TV_TMP/site"
echo '<!doctype html><title>elsewhere</title><p>elsewhere</p>' >"$TV_TMP/site/foreign.html"
(cd "$TV_TMP/site" && exec /usr/bin/python3 -u -m http.server --bind 127.0.0.1 0 >"$TV_TMP/site.log" 2>&1) &
TV_PIDS+=($!)
for _ in $(seq 100); do grep -q 'port [0-9]' "$TV_TMP/site.log" 2>/dev/null && break; sleep 0.05; done
port=$(grep -o 'port [0-9]*' "$TV_TMP/site.log" | head -n1 | cut -d' ' -f2)
[ -n "$port" ] || tv_fail "the loopback web server did not start"
printf 'window.tvForeignUrl = %s;\n' "'http://127.0.0.1:$port/foreign.html'" >"$TV_TMP/bridge.js"
cat "$(dirname "$0")/scripts/bridge_page.js" >>"$TV_TMP/bridge.js"
tv_page_script "$TV_TMP/bridge.js"
tv_start_display
tv_start_program

tv_expect_result shape '{"namespaces":["app","core","dpi","event","image","menu","mocks","path","tray","webview",
  "webviewWindow","window","dialog","log","opener","store"],"topInvoke":"undefined","coreListen":"undefined",
  "isHost":true,"frozenCore":true}'
tv_expect_result replace-plugin '"function"'
tv_expect_result asset-url '"asset://localhost/%2Ftmp%2Fa%20b%2Fc%3Ad.sf2"'
[[ $(tv_page_result greet) == *sax* ]] || tv_fail "greet did not answer with the name"
missing=$(tv_page_result missing-arg)
[[ $missing == *tv_read_text_file* && $missing == *filePath* ]] || tv_fail "missing argument rejection: $missing"
[[ $(tv_page_result not-found) == *"not found"* ]] || tv_fail "an upper-case name was found"
tv_expect_result refused '{"error":"Command plugin:window|set_title not allowed by ACL"}'
[[ $(tv_page_result resource) == *"/assets/x.sf2\"" ]] || tv_fail "resolveResource: $(tv_page_result resource)"
[[ $(tv_page_result bad-event-name) == *"alphanumeric"* ]] || tv_fail "an invalid event name was accepted"
tv_expect_result page-event '{"keys":["event","id","payload"],"event":"tv-bridge-test","payload":{"n":1},"id":"number"}'
tv_expect_result backend-event '{"value":42,"heardBeforeAnswer":true,"get":42,"missing":true,"protoKeys":["__proto__","y"],
  "protoX":1}'
tv_expect_result in-flight '{"wrong":[],"answered":200,"mainInOrder":true,"filesInOrder":true}'
tv_expect_result long-answer '{"whole":true,"first":["long","longer"],"inOrder":true,"fetched":[5,14]}'
tv_expect_result long-parts '{"values":true,"entries":true,"order":"values entries 0 1 2 3 4","inParts":true}'
tv_expect_result queued '{"before":0,"order":["first","second","third"]}'
tv_expect_result alert '"undefined"'
tv_expect_result confirm '{"isPromise":true,"outcome":"Command plugin:dialog|confirm not allowed by ACL"}'
tv_expect_result foreign '{"host":"undefined","internals":"undefined","isHost":"undefined","channel":"undefined"}'
tv_stop_program
echo "bridge round trip: ok"
