import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installDebugLog } from '../../src/debuglog/install.js';
import { installHostSave } from '../../src/boot/install.js';
import { createFakeHost } from '../support/host.mjs';

const AT = new Date(2026, 11, 13, 22, 5, 7, 89);

function logPage({ stored = {}, host = null, console: con } = {}) {
  const page = createPageWindow({ body: PAGE_BODY, local: new MemoryStorage(stored), host });
  const { win } = page;
  installHostSave(win);
  if (con) Object.defineProperty(win, 'console', { value: con, configurable: true });
  const { api, restoring } = installDebugLog(win, { now: () => AT });
  const $ = (id) => win.document.getElementById(id);
  const rows = () => [...$('debugLog').children];
  // Exports under a host whose save dialog answers the file name offered: { name, data } of the file written.
  const exported = async () => {
    const saver = createFakeHost({ save: (options) => options.defaultPath });
    Object.assign(win, saver.globals);
    const done = api.exportNow();
    await page.clock.advance(200);
    await done;
    const [name, data] = [...saver.files].at(-1) ?? [];
    return name && { name, data };
  };
  return { ...page, api, restoring, $, rows, exported };
}

test('disabled: nothing is recorded, nothing shown; enabling shows the window and records it', async () => {
  const p = logPage();
  p.api.add('info', 'hidden');
  assert.equal(p.rows().length, 0);
  assert.equal(p.$('debugPanel').style.display, 'none');
  p.api.setEnabled(true);
  assert.equal(p.$('debugPanel').style.display, 'block');
  assert.equal(p.$('debugPanel').getAttribute('aria-hidden'), 'false');
  assert.equal(p.$('debugPanel').parentNode, p.win.document.body, 'moved to the body when shown');
  assert.equal(p.local.getItem('quorbel_debug_enabled_v1'), '1');
  assert.deepEqual(
    p.rows().map((r) => r.querySelector('.msg').textContent),
    ['Debug enabled'],
  );
  p.api.add('warn', 'first', { n: 1 }, 'midi');
  const row = p.rows()[0];
  assert.equal(row.className, 'debugLine lvl-warn cat-midi');
  assert.deepEqual(
    [...row.children].map((s) => [s.className, s.textContent]),
    [
      ['ts', '22:05:07.089'],
      ['lvl', 'WARN'],
      ['msg', 'first {"n":1}'],
    ],
  );
  p.api.setEnabled(false);
  p.api.add('info', 'while off');
  assert.equal(p.rows().length, 2);
  assert.equal(p.local.getItem('quorbel_debug_enabled_v1'), '0');
  const file = await p.exported();
  assert.equal(file.name, 'carnetto_debug.log');
  assert.equal(
    file.data,
    '[22:05:07.089] [INFO] [UI] Debug enabled\n[22:05:07.089] [WARN] [MIDI] first {"n":1}\n',
    'oldest first, one line each, final line feed; still exported while disabled',
  );
  p.close();
});

test('user text goes in as text, never as markup; long texts are cut in the window and the file', async () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  p.api.add('info', '<img src=x onerror=alert(1)>', 'x'.repeat(4001));
  const msg = p.rows()[0].querySelector('.msg');
  assert.equal(msg.querySelector('img'), null);
  assert.ok(msg.textContent.startsWith('<img src=x onerror=alert(1)> xxx'));
  assert.ok(msg.textContent.endsWith('x …'));
  const file = await p.exported();
  const line = file.data.trim().split('\n').at(-1);
  assert.equal(line.length, '[22:05:07.089] [INFO] [INFO] <img src=x onerror=alert(1)> '.length + 4002);
  p.close();
});

test('limits: 1,200 rows in the window, 6,000 lines in the buffer', async () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  for (let i = 1; i <= 6100; i += 1) p.api.add('info', `n${i}`);
  assert.equal(p.rows().length, 1200);
  assert.equal(p.rows()[0].querySelector('.msg').textContent, 'n6100');
  assert.equal(p.rows().at(-1).querySelector('.msg').textContent, 'n4901');
  const lines = (await p.exported()).data.trimEnd().split('\n');
  assert.equal(lines.length, 6000);
  assert.ok(lines[0].endsWith(' n101'));
  assert.ok(lines.at(-1).endsWith(' n6100'));
  p.api.clear();
  assert.deepEqual(
    p.rows().map((r) => r.querySelector('.msg').textContent),
    ['Debug cleared'],
  );
  p.close();
});

test('automatic entries: clicks outside the window, main keys, console, errors', async () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  const { win } = p;
  const msgs = () =>
    p
      .rows()
      .map((r) => r.querySelector('.msg').textContent)
      .reverse();
  p.$('applySequence').click();
  assert.equal(msgs().at(-1), 'click {"target":"button#applySequence \\"Show sequence\\""}');
  p.$('debugClearBtn').dispatchEvent(new win.MouseEvent('click', { bubbles: true }));
  for (const key of ['a', 'Enter', ' ', 'Delete']) {
    win.document.body.dispatchEvent(new win.KeyboardEvent('keydown', { key, bubbles: true }));
  }
  win.console.warn('careful', { x: 1 });
  win.dispatchEvent(new win.ErrorEvent('error', { message: 'boom', filename: 'a.js', lineno: 3, colno: 4 }));
  assert.deepEqual(msgs(), [
    'Debug cleared',
    'key Enter',
    'key  ',
    'key Delete',
    'careful {"x":1}',
    'window.error {"message":"boom","filename":"a.js","lineno":3,"colno":4,"error":null}',
  ]);
  p.close();
});

test('the console wrapper never recurses, even when a recording writes to the console', () => {
  const written = [];
  const con = { log: (...a) => written.push(['log', ...a]), warn: (...a) => written.push(['warn', ...a]) };
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' }, console: con });
  const add = p.api.add;
  p.win.DebugLog.add = add;
  const area = p.$('debugLog');
  const insert = area.insertBefore.bind(area);
  area.insertBefore = (node, ref) => {
    con.log('a sink that logs');
    return insert(node, ref);
  };
  con.log('once');
  assert.deepEqual(written, [
    ['log', 'once'],
    ['log', 'a sink that logs'],
  ]);
  assert.equal(p.rows()[0].querySelector('.msg').textContent, 'once');
  p.close();
});

test('export: host save dialog, download without a host, nothing for an empty buffer', async () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  p.api.clear();
  const clicked = [];
  p.win.URL.createObjectURL = () => 'blob:debug';
  p.win.URL.revokeObjectURL = (url) => clicked.push(['revoked', url]);
  p.win.HTMLAnchorElement.prototype.click = function click() {
    clicked.push([this.download, this.href]);
  };
  await p.api.exportNow();
  assert.deepEqual(clicked, [['carnetto_debug.log', 'blob:debug']]);
  await p.clock.advance(1500);
  assert.deepEqual(clicked.at(-1), ['revoked', 'blob:debug']);
  assert.equal(p.win.document.querySelector('a[download]'), null, 'the link is removed');
  assert.match(p.rows()[0].textContent, /Downloaded carnetto_debug\.log/);
  Object.assign(p.win, createFakeHost({ save: () => null }).globals);
  const cancelled = p.api.exportNow();
  await p.clock.advance(200);
  await cancelled;
  assert.match(p.rows()[0].textContent, /Export cancelled or failed/);
  await p.api.exportNow({ silent: true });
  assert.match(p.rows()[0].textContent, /Export cancelled or failed/, 'a silent export records nothing');
  p.api.setEnabled(false);
  p.api.clear();
  await p.api.exportNow();
  p.api.setEnabled(true);
  assert.deepEqual(
    p.rows().map((r) => r.querySelector('.msg').textContent),
    ['Debug enabled'],
  );
  p.close();
});

test('under the host the silent export before unload never opens a dialog', async () => {
  const host = createFakeHost({ save: (options) => options.defaultPath });
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' }, host });
  p.win.dispatchEvent(new p.win.Event('beforeunload'));
  await p.clock.advance(200);
  assert.deepEqual(host.dialogs, []);
  p.close();
});

test('no folder picker in the web view: the Folder button says so', async () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  await p.api.pickFolder();
  assert.equal(p.rows()[0].querySelector('.msg').textContent, 'Folder picker not supported by this browser');
  p.close();
});

test('window rectangle: stored rect applied through the clamp, saved after a drag, never as zero size', () => {
  const stored = { quorbel_debug_rect_v1: JSON.stringify({ x: 4000, y: 30, w: 5000, h: 300 }) };
  const p = logPage({ stored });
  const panel = p.$('debugPanel');
  const vw = p.win.innerWidth;
  assert.equal(panel.style.width, `${vw - 16}px`);
  assert.equal(panel.style.left, '8px');
  panel.getBoundingClientRect = () => ({ left: 100.4, top: 50, width: 500, height: 320, right: 600.4, bottom: 370 });
  panel.__dockSaveRect();
  assert.deepEqual(JSON.parse(p.local.getItem('quorbel_debug_rect_v1')), { x: 100, y: 50, w: 500, h: 320 });
  panel.getBoundingClientRect = () => ({ left: 0, top: 0, width: 0, height: 0, right: 0, bottom: 0 });
  panel.__dockSaveRect();
  assert.deepEqual(JSON.parse(p.local.getItem('quorbel_debug_rect_v1')), { x: 100, y: 50, w: 500, h: 320 });
  p.close();
});

test('enabling a window that lies wholly off screen puts it 16 px from the right, 80 px from the top', () => {
  const p = logPage();
  const panel = p.$('debugPanel');
  panel.getBoundingClientRect = () => ({ left: -900, top: 100, width: 520, height: 300, right: -380, bottom: 400 });
  p.api.setEnabled(true);
  assert.equal(panel.style.left, `${p.win.innerWidth - 520 - 16}px`);
  assert.equal(panel.style.top, '80px');
  p.close();
});

test('the minimise button folds and unfolds the window', () => {
  const p = logPage({ stored: { quorbel_debug_enabled_v1: '1' } });
  const min = p.$('debugMinBtn');
  min.click();
  assert.ok(p.$('debugPanel').classList.contains('is-minimized'));
  assert.deepEqual([min.textContent, min.title, min.getAttribute('aria-label')], ['▸', 'Expand', 'Expand']);
  min.click();
  assert.deepEqual([min.textContent, min.title, min.getAttribute('aria-label')], ['–', 'Minimize', 'Minimize']);
  p.$('debugCloseBtn').click();
  assert.equal(p.$('debugPanel').style.display, 'none');
  p.close();
});
