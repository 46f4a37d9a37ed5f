import { test } from 'node:test';
import assert from 'node:assert/strict';

import { installBusyOverlay } from '../../src/boot/install.js';
import { busyCount, busyHide, busySet, busyShow, busyYieldPaint } from '../../src/core/busy.js';
import { FRAME_MS } from '../support/clock.mjs';
import { BUSY_OVERLAY_HTML, createPageWindow } from '../support/page_window.mjs';

function overlayPage({ visible = true, markup = true } = {}) {
  const page = createPageWindow({ body: markup ? BUSY_OVERLAY_HTML : '' });
  const el = page.win.document.getElementById('busyOverlay');
  if (el && !visible) el.setAttribute('aria-hidden', 'true');
  installBusyOverlay(page.win);
  const shown = () => el?.getAttribute('aria-hidden') === 'false';
  const text = () => page.win.document.getElementById('busyText')?.textContent;
  const modal = () => page.win.document.body.classList.contains('modal-open');
  return { page, win: page.win, shown, text, modal };
}

test('counting', async (t) => {
  const show = (win, n, msg) => {
    for (let i = 0; i < n; i += 1) win.__busyShow(msg);
  };
  const hide = (win, n) => {
    for (let i = 0; i < n; i += 1) win.__busyHide();
  };
  for (const [name, steps, count, visible] of [
    ['one show', (w) => show(w, 1), 1, true],
    [
      'two shows, one hide',
      (w) => {
        show(w, 2);
        hide(w, 1);
      },
      1,
      true,
    ],
    [
      'two shows, two hides',
      (w) => {
        show(w, 2);
        hide(w, 2);
      },
      0,
      false,
    ],
    ['a hide while idle', (w) => hide(w, 1), 0, false],
    ['capped at 99', (w) => show(w, 120), 99, true],
    [
      '99 hides after 120 shows',
      (w) => {
        show(w, 120);
        hide(w, 99);
      },
      0,
      false,
    ],
    [
      'reset from busy',
      (w) => {
        show(w, 5);
        w.__busyReset();
      },
      0,
      false,
    ],
  ]) {
    await t.test(name, () => {
      const { page, win, shown, modal } = overlayPage({ visible: false });
      steps(win);
      assert.equal(win.__busyCount(), count);
      assert.equal(shown(), visible);
      assert.equal(modal(), visible);
      return page.close();
    });
  }
});

test('texts', async (t) => {
  for (const [name, steps, expected] of [
    ['an empty message shows Loading…', (w) => w.__busyShow(''), 'Loading…'],
    ['a message', (w) => w.__busyShow('Analyse du MIDI…'), 'Analyse du MIDI…'],
    [
      'set replaces the text',
      (w) => {
        w.__busyShow('a');
        w.__busySet('b');
      },
      'b',
    ],
    [
      'set with an empty text keeps it',
      (w) => {
        w.__busyShow('a');
        w.__busySet('');
      },
      'a',
    ],
  ]) {
    await t.test(name, () => {
      const { page, win, text } = overlayPage({ visible: false });
      steps(win);
      assert.equal(text(), expected);
      return page.close();
    });
  }
});

test('show resolves after the next frame plus a zero timer', async () => {
  const { page, win } = overlayPage({ visible: false });
  let painted = false;
  win.__busyShow('x').then(() => {
    painted = true;
  });
  await page.clock.advance(15);
  assert.equal(painted, false);
  await page.clock.advance(1);
  assert.equal(painted, true);
  await page.close();
});

test('without the overlay element every function does nothing', async () => {
  const { page, win } = overlayPage({ markup: false });
  await win.__busyShow('x');
  win.__busySet('y');
  win.__busyHide();
  win.__busyReset();
  assert.equal(win.__busyCount(), 0);
  await page.close();
});

const nextFrame = (t) => t + FRAME_MS - (t % FRAME_MS);

test('start-up release', async (t) => {
  for (const [name, run, releasedAt] of [
    [
      'the restore event: one frame plus 180 ms after it',
      async (page) => {
        page.load();
        await page.clock.advance(500);
        page.win.dispatchEvent(new page.win.Event('tv:settings-restore-done'));
      },
      nextFrame(500) + 180,
    ],
    [
      'no event: one frame plus 180 ms after load + 2600 ms',
      async (page) => {
        await page.clock.advance(300);
        page.load();
      },
      nextFrame(300 + 2600) + 180,
    ],
    [
      'an event after the fallback changes nothing',
      async (page) => {
        page.load();
        await page.clock.advance(4000);
        page.win.dispatchEvent(new page.win.Event('tv:settings-restore-done'));
      },
      nextFrame(2600) + 180,
    ],
  ]) {
    await t.test(name, async () => {
      const { page, win, shown } = overlayPage();
      assert.equal(win.__busyCount(), 1);
      let hiddenAt = null;
      const observer = () => {
        if (hiddenAt === null && !shown()) hiddenAt = page.clock.now;
      };
      const poll = () => {
        observer();
        page.clock.setTimeout(poll, 1);
      };
      poll();
      await run(page);
      await page.clock.advance(6000);
      assert.equal(hiddenAt, releasedAt);
      assert.equal(win.__busyCount(), 0);
      await page.close();
    });
  }
});

test('a task shown during start-up keeps the overlay until it hides', async () => {
  const { page, win, shown } = overlayPage();
  win.__busyShow('Import…');
  win.dispatchEvent(new win.Event('tv:settings-restore-done'));
  await page.clock.advance(1000);
  assert.equal(shown(), true);
  assert.equal(win.__busyCount(), 1);
  win.__busyHide();
  assert.equal(shown(), false);
  await page.close();
});

test('an overlay hidden at start-up holds nothing', async () => {
  const { page, win, shown } = overlayPage({ visible: false });
  assert.equal(win.__busyCount(), 0);
  page.load();
  await page.clock.advance(4000);
  assert.equal(shown(), false);
  assert.equal(win.__busyCount(), 0);
  await page.close();
});

test('the areas reach the overlay through core/busy.js: nothing before boot installs it, then the same overlay', async () => {
  const page = createPageWindow({ body: BUSY_OVERLAY_HTML });
  const { win } = page;
  const el = win.document.getElementById('busyOverlay');
  el.setAttribute('aria-hidden', 'true');
  assert.equal(busyShow(win, 'early'), undefined);
  assert.equal(busyYieldPaint(win), undefined, 'no paint is waited for without the overlay');
  assert.equal(busyCount(win), 0);
  assert.equal(el.getAttribute('aria-hidden'), 'true');
  installBusyOverlay(win);
  busyShow(win, 'Loading MIDI…');
  busySet(win, 'Analyse du MIDI…');
  assert.equal(win.__busyCount(), 1);
  assert.equal(win.document.getElementById('busyText').textContent, 'Analyse du MIDI…');
  win.__busyShow('x');
  assert.equal(busyCount(win), 2);
  busyHide(win);
  busyHide(win);
  assert.equal(win.__busyCount(), 0);
  await page.close();
});
