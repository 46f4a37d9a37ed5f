#!/usr/bin/env bash
# The page's own dialogs and file exits in the real window: a confirmation answers OK and Cancel to real clicks;
# the debug log's export goes through the host's save dialog (answered by TOVALUNE_TEST_DIALOG_ANSWER) into a file;
# a download the page starts lands in the download folder, a second one of the same name beside it.
source "$(dirname "$0")/support/lib.sh"

HOME_DIR=$TV_TMP/home
OUT=$TV_TMP/out
mkdir -p "$OUT"

cat >"$TV_TMP/dialogs.js" <<'JS'
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(check, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await Promise.resolve().then(check).catch(() => null);
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() > end) throw new Error('timed out');
    await pause(50);
  }
}
const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
const centre = (id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
};
// Shows a confirmation, reports where BUTTON is, and reports whether the action ran once the dialog closed.
async function confirmBy(button, name) {
  let ran = false;
  window.__showConfirmDialog(`Window test: ${name}`, () => { ran = true; }, { forceLang: 'en', title: 'Window test' });
  await until(() => shown('confirmModal'));
  tvReport(`${name}-at`, centre(button));
  await until(() => !shown('confirmModal'));
  tvReport(name, { ran });
}
(async () => {
  await tvStep('ready', () => until(() => typeof window.DebugLog?.add === 'function' && !shown('busyOverlay') && 'ready'));
  await confirmBy('confirmOk', 'confirm-ok');
  await confirmBy('confirmCancel', 'confirm-cancel');
  await tvStep('export', async () => {
    window.DebugLog.setEnabled(true);
    window.DebugLog.add('info', 'window test marker', { n: 1 }, 'ui');
    document.getElementById('debugExportBtn').click();
    const row = await until(() => [...document.querySelectorAll('#debugLog .msg')].map((m) => m.textContent)
      .find((t) => /^(Saved|Export|Downloaded)/.test(t)));
    return row;
  });
  await tvStep('download', async () => {
    for (let i = 0; i < 2; i += 1) {
      const url = URL.createObjectURL(new Blob([`page download ${i}\n`], { type: 'text/plain' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = 'tv-page-download.txt';
      document.body.appendChild(link);
      link.click();
      link.remove();
      await pause(1500);
    }
    return 'clicked';
  });
  tvDone();
})();
JS

# click_at NAME: clicks the window at the point the page reported under NAME.
click_at() {
  local at x y w
  at=$(tv_page_result "$1" 120)
  x=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["x"])' "$at")
  y=$(/usr/bin/python3 -c 'import json,sys; print(json.loads(sys.argv[1])["y"])' "$at")
  w=$(tv_main_window) || tv_fail "no mapped window"
  xdotool mousemove --window "$w" "$x" "$y" click 1
}

tv_start_display
export TOVALUNE_TEST_DIALOG_ANSWER=$OUT/carnetto_debug.log
tv_page_script "$TV_TMP/dialogs.js"
tv_start_program "$HOME_DIR"
tv_expect_result ready '"ready"'
tv_screenshot dialogs-window-confirm
click_at confirm-ok-at
tv_expect_result confirm-ok '{"ran": true}'
click_at confirm-cancel-at
tv_expect_result confirm-cancel '{"ran": false}'

tv_expect_result export '"Saved carnetto_debug.log"'
grep -q 'dialog "Export" answered by TOVALUNE_TEST_DIALOG_ANSWER' "$TV_TMP/app.log" || tv_fail "the save dialog was not asked"
grep -Eq '^\[[0-9:.]{12}\] \[INFO\] \[UI\] window test marker \{"n":1\}$' "$OUT/carnetto_debug.log" ||
  tv_fail "the exported log lacks the entry: $(head -c 600 "$OUT/carnetto_debug.log" 2>/dev/null)"

tv_expect_result download '"clicked"'
DL=$HOME_DIR/Downloads
tv_wait_for_log "download finished $DL/tv-page-download \(1\)\.txt" 30
[ "$(cat "$DL/tv-page-download.txt")" = "page download 0" ] || tv_fail "first download: $(cat "$DL/tv-page-download.txt")"
[ "$(cat "$DL/tv-page-download (1).txt")" = "page download 1" ] || tv_fail "second download overwrote the first"
tv_wait_for_log 'page-test done' 30
tv_stop_program
echo "dialogs and exports: ok"
