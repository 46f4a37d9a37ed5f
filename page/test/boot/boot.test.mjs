import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { bootPage, hostKind } from '../../src/boot/boot.js';

test('host detection', async (t) => {
  for (const [name, props, expected] of [
    ['plain browser', {}, 'browser'],
    ['host object', { __HOST__: {} }, 'host'],
    ['isHost flag', { isHost: true }, 'host'],
  ]) {
    await t.test(name, () => {
      const win = new Window();
      Object.assign(win, props);
      assert.equal(hostKind(win), expected);
    });
  }
});

test('boot marks the document and shows where it runs', () => {
  const win = new Window();
  win.document.body.innerHTML = '<p id="tv-boot-state">starting</p>';
  bootPage(win);
  assert.equal(win.document.getElementById('tv-boot-state').textContent, 'browser');
  assert.equal(win.document.documentElement.dataset.tvBooted, '1');
});
