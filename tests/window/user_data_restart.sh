#!/usr/bin/env bash
# The user-data document written by one run of the program is read back, unchanged, by the next run; a failed
# write or a refused read leaves the document as it was.
source "$(dirname "$0")/support/lib.sh"

PY=/usr/bin/python3
export HOME="$TV_TMP/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME"
DATA="$HOME/.local/share/com.tovalune.app"
DOC_FILE="$DATA/tovalune-user-data.json"

# invoke COMMAND JSON-ARGS: one fresh process each time; sets ANSWER and STATUS.
invoke() {
  set +e
  ANSWER=$("$TV_BUILD/tovalune-invoke" "$1" "$2" 2>>"$TV_TMP/app.log")
  STATUS=$?
  set -e
}
json_text() { "$PY" -c 'import json,sys; print(json.loads(sys.argv[1]))' "$1"; }
args_with_content() { "$PY" -c 'import json,sys; print(json.dumps({"content": sys.argv[1]}))' "$1"; }

invoke tv_user_data_read_default '{}'
[ "$STATUS" = 1 ] && [ "$ANSWER" = "read failed: No such file or directory" ] || tv_fail "read before write: $STATUS $ANSWER"

invoke tv_user_data_default_path '{}'
[ "$STATUS" = 0 ] && [ "$(json_text "$ANSWER")" = "$DOC_FILE" ] || tv_fail "default path: $ANSWER"
[ ! -e "$DOC_FILE" ] || tv_fail "asking for the path created the file"

DOCUMENT='{"version":1,"settings":{"tv_lang":"fr","tv_theme":"dark","title":"Zoé \"alto\" 🎷\nline two"}}'
invoke tv_user_data_write_default "$(args_with_content "$DOCUMENT")"
[ "$STATUS" = 0 ] && [ "$(json_text "$ANSWER")" = "$DOC_FILE" ] || tv_fail "write: $STATUS $ANSWER"

invoke tv_user_data_read_default '{}'
[ "$STATUS" = 0 ] && [ "$(json_text "$ANSWER")" = "$DOCUMENT" ] || tv_fail "read after restart: $ANSWER"
[ "$(cat "$DOC_FILE")" = "$DOCUMENT" ] || tv_fail "file content differs from the document"

# A later, shorter document replaces the whole file.
invoke tv_user_data_write_default '{"content":"{}"}'
invoke tv_user_data_read_default '{}'
[ "$(json_text "$ANSWER")" = "{}" ] || tv_fail "shorter document not read back whole: $ANSWER"

# Refusals: a missing argument, and a document file that turned into a folder; neither changes the disk.
invoke tv_user_data_write_default '{}'
[ "$STATUS" = 1 ] && [[ $ANSWER == *"missing required key content"* ]] || tv_fail "missing content: $ANSWER"
[ "$(cat "$DOC_FILE")" = "{}" ] || tv_fail "a refused call changed the document"
mv "$DOC_FILE" "$TV_TMP/saved.json"
mkdir -p "$DOC_FILE/inside"
before=$(find "$DATA" | sort)
invoke tv_user_data_write_default '{"content":"lost"}'
[ "$ANSWER" = "write failed: Is a directory" ] || tv_fail "write over a folder: $ANSWER"
invoke tv_user_data_read_default '{}'
[ "$ANSWER" = "read failed: Is a directory" ] || tv_fail "read of a folder: $ANSWER"
[ "$(find "$DATA" | sort)" = "$before" ] || tv_fail "a refused write left files behind"
rm -r "$DOC_FILE"
mv "$TV_TMP/saved.json" "$DOC_FILE"

echo "user data survives a restart (headless): ok"
