#!/usr/bin/env bash
# In the real window: a setting changed in the page reaches the user-data document on disk; after a restart the
# page's local storage is filled from that document (edited on disk in between, so the value cannot come from the
# web view's own storage). A piece stored in the MIDI cache is fetched back by its path through the asset
# protocol.
source "$(dirname "$0")/support/lib.sh"

PY=/usr/bin/python3
HOME_DIR="$TV_TMP/home"
DOC_FILE="$HOME_DIR/.local/share/com.tovalune.app/tovalune-user-data.json"
MARKER=tv_window_test_marker

# Shared by both runs: waits for the start-up restore, then `until` polls a condition.
cat >"$TV_TMP/common.js" <<'JS'
const marker = 'tv_window_test_marker';
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(check, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check().catch(() => null);
    if (value !== null && value !== undefined) return value;
    if (Date.now() > end) throw new Error('timed out');
    await pause(100);
  }
}
const restored = () => until(async () => (sessionStorage.getItem('__tv_user_data_restored_v1__') === '1' ? true : null), 60000);
async function storedMarker() {
  const doc = JSON.parse(await window.__HOST__.core.invoke('tv_user_data_read_default', {}));
  return doc.settings?.[marker] ?? null;
}
JS

cat "$TV_TMP/common.js" - >"$TV_TMP/first.js" <<'JS'
(async () => {
  await tvStep('restored', restored);
  localStorage.setItem(marker, 'run one: Zoé 🎷');
  await tvStep('saved', () => until(async () => ((await storedMarker()) === 'run one: Zoé 🎷' ? 'saved' : null), 60000));
  tvDone();
})();
JS

cat "$TV_TMP/common.js" - >"$TV_TMP/second.js" <<'JS'
(async () => {
  await tvStep('restored', restored);
  await tvStep('local-storage', async () => localStorage.getItem(marker));
  await tvStep('document', storedMarker);
  await tvStep('cache-fetch', async () => {
    const { invoke, convertFileSrc } = window.__HOST__.core;
    const key = 'fnv32:0a1b2c3d:len:8';
    await invoke('tv_midi_cache_put_b64', { key, b64: ' TVRoZAAAAAY=\n' });
    const path = await invoke('tv_midi_cache_path', { key });
    const bytes = new Uint8Array(await (await fetch(convertFileSrc(path))).arrayBuffer());
    return { name: path.split('/').pop(), bytes: Array.from(bytes), b64: await invoke('tv_midi_cache_read_b64', { key }) };
  });
  await tvStep('clipboard', () => window.__HOST__.core.invoke('tv_clipboard_read_text', {}));
  tvDone();
})();
JS

tv_start_display
tv_page_script "$TV_TMP/first.js"
tv_start_program "$HOME_DIR"
tv_wait_for_log 'page-test done' 150
tv_expect_result restored true
tv_expect_result saved '"saved"'
tv_stop_program

[ -f "$DOC_FILE" ] || tv_fail "no user-data document at $DOC_FILE"
"$PY" - "$DOC_FILE" "$MARKER" <<'PY' || tv_fail "the document on disk lacks the page's setting"
import json, sys
path, marker = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    doc = json.load(f)
assert doc["settings"][marker] == "run one: Zoé 🎷", doc["settings"].get(marker)
doc["settings"][marker] = "edited between runs ✓"
with open(path, "w", encoding="utf-8") as f:
    json.dump(doc, f, ensure_ascii=False)
PY

tv_page_script "$TV_TMP/second.js"
tv_start_program "$HOME_DIR"
tv_wait_for_log 'page-test done' 150
tv_expect_result restored true
tv_expect_result local-storage '"edited between runs ✓"'
tv_expect_result document '"edited between runs ✓"'
tv_wait_for_log 'user data: restored'
tv_expect_result cache-fetch '{"name":"fnv32_0a1b2c3d_len_8.mid","bytes":[77,84,104,100,0,0,0,6],"b64":"TVRoZAAAAAY="}'
# Nothing has been copied on this fresh display: the window's clipboard answers, without text.
tv_expect_result clipboard '{"error":"clipboard read failed: the clipboard holds no text"}'
tv_screenshot user-data-window
tv_stop_program
echo "user data survives a restart (window): ok"
