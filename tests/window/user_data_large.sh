#!/usr/bin/env bash
# A user-data document larger than the program reads back (283 MB) survives a start and a close in the real
# window: it is set aside whole before the page writes its first-run document, and the log says why.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home
DATA=$HOME_DIR/.local/share/com.tovalune.app
DOC=$DATA/tovalune-user-data.json

mkdir -p "$DATA"
# Settings up front, then pieces' bytes: mostly a hole in the file, so it costs no disk.
printf '{"version":1,"kind":"tovalune-user-data","settings":{"carnettoTheme":"light"},"favorites":[{"b64":"' >"$DOC"
truncate -s 283M "$DOC"
printf 'AAAA"}]}' >>"$DOC"
before=$(sha256sum <"$DOC")

tv_start_display
tv_start_program "$HOME_DIR"
tv_wait_for_log 'user data: none found, first run' 120
# The first-run document comes a few seconds after the start-up read.
for _ in $(seq 600); do
  [ -s "$DOC" ] && [ "$(stat -c %s "$DOC")" -lt 1000000 ] && break
  sleep 0.1
done
[ -s "$DOC" ] || tv_fail "no first-run document was written"
tv_close_window
tv_expect_program_end

aside=("$DATA"/tovalune-user-data.json.bad-*)
[ ${#aside[@]} = 1 ] && [ -f "${aside[0]}" ] || tv_fail "no single set-aside copy: $(ls -la "$DATA")"
[ "$(sha256sum <"${aside[0]}")" = "$before" ] || tv_fail "the set-aside copy differs from the document"
/usr/bin/python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["version"] == 1' "$DOC" ||
  tv_fail "the new document is not a version-1 document"
grep -q "user data unreadable (read failed: too large: 296747016 bytes, the limit is 256 MiB); kept as ${aside[0]}" \
  "$DATA/logs/Tovalune.log" || tv_fail "the log does not say why the document was set aside"

echo "a user-data document too large to read is kept whole: ok"
