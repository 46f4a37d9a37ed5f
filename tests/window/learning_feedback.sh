#!/usr/bin/env bash
# The feedback window in the real window: a generated song, played and paused, opens the Jam Generator Feedback
# window by itself; a thumbs-down on the drums saved there reaches the store and the next configuration of the style.
source "$(dirname "$0")/support/lib.sh"

tv_start_display
tv_page_script "$TV_SOURCE/tests/window/learning_feedback.js"
tv_start_program
got=$(tv_page_result generated 120)
/usr/bin/python3 - "$got" <<'PY' || tv_fail "generated: $got"
import json, sys
r = json.loads(sys.argv[1])
assert r["family"] == "FUNK" and r["key"].startswith("FUNK|"), r
PY
tv_expect_result opened '{"thumbs": 14, "active": 0}'
tv_page_result screenshot 60 >/dev/null
tv_screenshot learning-window-feedback
got=$(tv_page_result saved 60)
tv_expect_result saved '{"effect": "Feedback saved. Future generations can use it.", "n": 1, "drums": 1, "learned": -1}'
tv_wait_for_log 'page-test done' 30
tv_stop_program
echo "learning feedback: ok"
