import { test } from 'node:test';
import assert from 'node:assert/strict';

import { installBridge } from '../../src/boot/install.js';
import { createFakeHost, USER_DATA_PATH } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';

const STORED = JSON.stringify({ version: 1, kind: 'tovalune-user-data', settings: { a: '0' } });

/** A page past its start-up restore (a document was found), with the autosave installed. */
async function restoredPage(commands = {}) {
  const host = createFakeHost({ files: { [USER_DATA_PATH]: STORED }, commands });
  const page = createPageWindow({ host });
  installBridge(page.win);
  page.domContentLoaded();
  await page.win.__tvInitialRestorePromise;
  const writes = () => host.callsOf('tv_user_data_write_default');
  const written = () => JSON.parse(host.files.get(USER_DATA_PATH));
  return { page, host, win: page.win, writes, written };
}

test('ten changes within one second give one write, 1500 ms after the first', async () => {
  const { page, win, writes, written } = await restoredPage();
  for (let i = 1; i <= 10; i += 1) {
    win.localStorage.setItem('a', String(i));
    await page.clock.advance(100);
  }
  assert.equal(writes().length, 0);
  await page.clock.advance(1500 - 1000 - 1);
  assert.equal(writes().length, 0);
  await page.clock.advance(1);
  assert.equal(writes().length, 1);
  assert.equal(written().settings.a, '10');
  await page.clock.advance(10_000);
  assert.equal(writes().length, 1, 'no write without a change');
  await page.close();
});

test('every storage writer schedules, an unchanged value too', async (t) => {
  for (const [name, change] of [
    ['setItem', (s) => s.setItem('a', 'x')],
    ['setItem with the same value', (s) => s.setItem('a', '0')],
    ['removeItem', (s) => s.removeItem('a')],
    ['clear', (s) => s.clear()],
  ]) {
    await t.test(name, async () => {
      const { page, win, writes } = await restoredPage();
      change(win.localStorage);
      await page.clock.advance(1500);
      assert.equal(writes().length, 1);
      await page.close();
    });
  }
});

test("sessionStorage writes and the restore's own writes schedule nothing", async () => {
  const { page, win, writes } = await restoredPage();
  win.sessionStorage.setItem('x', '1');
  await page.clock.advance(3000);
  assert.equal(writes().length, 0);
  await page.close();
});

test('a change while a write is on its way starts a new timer; a failed write is not retried', async () => {
  let release;
  let fail = false;
  const { page, host, win, writes } = await restoredPage({
    tv_user_data_write_default: ({ content }) => {
      if (fail) throw 'write failed: disk full';
      return new Promise((resolve) => {
        release = () => {
          host.files.set(USER_DATA_PATH, content);
          resolve(USER_DATA_PATH);
        };
      });
    },
  });
  win.localStorage.setItem('a', '1');
  await page.clock.advance(1500);
  assert.equal(writes().length, 1);
  win.localStorage.setItem('a', '2');
  await page.clock.advance(1500);
  assert.equal(writes().length, 2);
  release();
  fail = true;
  win.localStorage.setItem('a', '3');
  await page.clock.advance(1500);
  assert.equal(writes().length, 3);
  await page.clock.advance(10_000);
  assert.equal(writes().length, 3);
  await page.close();
});

test('closing the window writes the pending change and answers once it is written', async (t) => {
  await t.test('a change waiting for its timer', async () => {
    const { page, win, writes, written } = await restoredPage();
    win.localStorage.setItem('a', 'closing');
    assert.equal(await win.__tvBeforeClose(), true);
    assert.equal(writes().length, 1);
    assert.equal(written().settings.a, 'closing');
    await page.clock.advance(5000);
    assert.equal(writes().length, 1, 'the cancelled timer writes nothing more');
    await page.close();
  });
  await t.test('nothing pending', async () => {
    const { win, writes, page } = await restoredPage();
    assert.equal(await win.__tvBeforeClose(), true);
    assert.equal(writes().length, 0);
    await page.close();
  });
  await t.test('a write on its way is waited for', async () => {
    let release;
    const { page, host, win } = await restoredPage({
      tv_user_data_write_default: ({ content }) =>
        new Promise((resolve) => {
          release = () => {
            host.files.set(USER_DATA_PATH, content);
            resolve(USER_DATA_PATH);
          };
        }),
    });
    win.localStorage.setItem('a', 'late');
    await page.clock.advance(1500);
    let answered = false;
    const closing = win.__tvBeforeClose().then(() => {
      answered = true;
    });
    await page.clock.advance(10);
    assert.equal(answered, false);
    release();
    await closing;
    assert.equal(JSON.parse(host.files.get(USER_DATA_PATH)).settings.a, 'late');
    await page.close();
  });
  await t.test('the first-run write not yet done', async () => {
    const host = createFakeHost();
    const page = createPageWindow({ host });
    installBridge(page.win);
    page.domContentLoaded();
    await page.win.__tvInitialRestorePromise;
    assert.equal(await page.win.__tvBeforeClose(), true);
    assert.ok(host.files.has(USER_DATA_PATH));
    await page.clock.advance(5000);
    assert.equal(host.callsOf('tv_user_data_write_default').length, 1);
    await page.close();
  });
});

test('before the page unloads one more write starts', async () => {
  const { page, win, writes } = await restoredPage();
  win.dispatchEvent(new win.Event('beforeunload'));
  await page.clock.advance(0);
  assert.equal(writes().length, 1);
  await page.close();
});
