import { test } from 'node:test';
import assert from 'node:assert/strict';

import { bootPage, hostKind, installBridge, installHeadGuard } from '../../src/boot/install.js';
import { createFakeHost } from '../support/host.mjs';
import { BUSY_OVERLAY_HTML, createPageWindow } from '../support/page_window.mjs';

test('host detection', async (t) => {
  for (const [name, props, expected] of [
    ['plain browser', {}, 'browser'],
    ['host object with invoke', createFakeHost().globals, 'host'],
    ['host object without invoke', { __HOST__: {} }, 'browser'],
    ['isHost flag', { isHost: true }, 'host'],
    ['internal bridge only', { __HOST_INTERNALS__: { invoke: async () => null } }, 'host'],
  ]) {
    await t.test(name, async () => {
      const page = createPageWindow();
      Object.assign(page.win, props);
      assert.equal(hostKind(page.win), expected);
      await page.close();
    });
  }
});

test('under the desktop host, tvOpenFiles answers null and tvPersistSettingsNow false, doing nothing', async () => {
  const host = createFakeHost({ open: () => '/home/player/song.mid' });
  const page = createPageWindow({ host });
  installBridge(page.win);
  await page.win.__tvInitialRestorePromise;
  const before = host.calls.length;
  assert.equal(await page.win.tvOpenFiles('midi', '/home/player', true), null);
  assert.equal(await page.win.tvPersistSettingsNow(), false);
  assert.deepEqual([host.calls.length, host.dialogs], [before, []]);
  await page.close();
});

test('boot installs the busy overlay and marks the document', async () => {
  const page = createPageWindow({ body: BUSY_OVERLAY_HTML });
  bootPage(page.win);
  const root = page.win.document.documentElement;
  assert.deepEqual([root.dataset.tvBooted, root.dataset.tvHost], ['1', 'browser']);
  assert.equal(page.win.__busyCount(), 1, 'the overlay on screen counts as one show');
  await page.close();
});

test('head guard defines the names later scripts read first, and keeps given ones', async (t) => {
  for (const [name, given, expected] of [
    ['nothing defined', {}, { __leadIsBlues0: false, _leadIsBlues0: false, family: '' }],
    [
      'values kept',
      { __leadIsBlues0: true, _leadIsBlues0: 1, family: 'JAZZ' },
      { __leadIsBlues0: true, _leadIsBlues0: 1, family: 'JAZZ' },
    ],
  ]) {
    await t.test(name, () => {
      const win = { ...given };
      installHeadGuard(win);
      assert.deepEqual(win, expected);
    });
  }
});
