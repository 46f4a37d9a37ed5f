#!/usr/bin/env bash
# A learned style in the real window: a profile learned from Debian's OpenMSX MIDI files by the backend's analysis,
# a song generated from the Jam Generation dialog, and the style-learning window's "Generation impact" line.
source "$(dirname "$0")/support/lib.sh"

OPENMSX=/usr/share/games/openttd/baseset/openmsx
[ -d "$OPENMSX" ] || tv_fail "needs the MIDI files of openttd-openmsx in $OPENMSX"
tv_start_display
printf 'window.tvTestFolder = %s;\n' "\"$OPENMSX\"" >"$TV_TMP/folder.js"
cat "$TV_TMP/folder.js" "$TV_SOURCE/tests/window/learning_apply.js" >"$TV_TMP/learning_apply.js"
tv_page_script "$TV_TMP/learning_apply.js"
tv_start_program
got=$(tv_page_result learned 300)
echo "$got" | grep -q '"label":"openmsx"' || tv_fail "learned: $got"
got=$(tv_page_result generated 300)
echo "$got" | grep -q '"applied":true' || tv_fail "generated: $got"
got=$(tv_page_result impact 120)
echo "$got" | grep -q 'Generation impact: applied • openmsx' || tv_fail "impact: $got"
echo "panel line: $got"
tv_page_result screenshot 30 >/dev/null
tv_screenshot learning-generation-impact
tv_wait_for_log 'page-test done' 60
tv_stop_program
echo "learning apply: ok"
