#!/usr/bin/env bash
# The SoundFont reaches the real page through the program's loopback listener: the page's URL is the listener's, the
# file is served to the page's own origin, and a wrong token or a path out of the resource folder gets no answer the
# page may read. A request from another origin (here: none, as a local process sends) is refused.
source "$(dirname "$0")/support/lib.sh"

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/soundfont_loopback.js"
tv_start_program
tv_expect_result loopback \
  '{"shape": true, "head": [200, true], "range": [206, "RIFF"], "wrongToken": "refused", "outside": "refused"}'

# The port as the program logs no URL: read it from the listening sockets of the program.
port=$(ss -ltnpH 2>/dev/null | grep "pid=$TV_APP_PID," | grep -o '127\.0\.0\.1:[0-9]*' | head -n1 | cut -d: -f2)
[ -n "$port" ] || tv_fail "the program listens on no loopback port"
! ss -ltnpH 2>/dev/null | grep "pid=$TV_APP_PID," | grep -vq '127\.0\.0\.1:' || tv_fail "a listener beyond loopback"
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/" || true)
[ "$code" = 403 ] || tv_fail "a request without the page's origin was answered $code"
tv_stop_program
echo "PASS soundfont_loopback"
