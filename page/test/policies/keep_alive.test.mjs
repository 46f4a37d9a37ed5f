import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { holdAwake } from '../../src/core/awake.js';
import { keepAliveInterval, startKeepAlive } from '../../src/policies/keep_alive.js';

test('back-off after failed pings in a row', () => {
  const table = [
    [0, 5000],
    [1, 10000],
    [2, 20000],
    [3, 40000],
    [4, 60000],
    [5, 60000],
    [12, 60000],
  ];
  for (const [failures, ms] of table) assert.equal(keepAliveInterval(failures), ms, `${failures} failures`);
});

/**
 * A page whose pings answer from `answers` in turn: 'ok', 'fail' (503), 'error', 'hang' (until aborted), 'stuck'.
 * Unless `atRest`, something keeps the page awake (as a playing piece does), so that the pings are not rested.
 */
function pingPage(answers, { atRest = false } = {}) {
  const page = createPageWindow();
  const { win, clock } = page;
  const sent = [];
  win.fetch = (url, init) => {
    sent.push({ url, at: clock.now, cache: init.cache });
    const kind = answers.shift() ?? 'ok';
    if (kind === 'hang') {
      return new Promise((_, reject) => init.signal.addEventListener('abort', () => reject(new Error('aborted'))));
    }
    if (kind === 'stuck') return new Promise(() => {});
    if (kind === 'error') return Promise.reject(new TypeError('network'));
    return Promise.resolve({ ok: kind === 'ok', status: kind === 'ok' ? 200 : 503 });
  };
  if (!atRest) holdAwake(win, () => true);
  return { ...page, sent };
}

test('the pings wait 10, 20, 40, 60, 60 s after failures and 5 s again after a success', async () => {
  const p = pingPage(['fail', 'error', 'hang', 'fail', 'fail', 'ok', 'ok']);
  const state = startKeepAlive(p.win);
  await p.clock.advance(5000 + 10000 + 20000 + 40000 + 60000 + 60000 + 5000 + 3000);
  const gaps = p.sent.slice(1).map((s, i) => s.at - p.sent[i].at);
  // the third ping hangs and is aborted after 1.5 s; the next wait starts from the abort
  assert.deepEqual(gaps, [10000, 20000, 40000 + 1500, 60000, 60000, 5000]);
  assert.equal(p.sent[0].at, 5000);
  assert.ok(p.sent.every((s) => s.url === '/__ping' && s.cache === 'no-store'));
  assert.equal(state.failures, 0);
  assert.equal(state.intervalMs, 5000);
  p.close();
});

test('no ping while hidden; a focus restarts the wait; nothing from a file: page', async () => {
  const p = pingPage([]);
  let hidden = true;
  Object.defineProperty(p.win.document, 'hidden', { get: () => hidden, configurable: true });
  startKeepAlive(p.win);
  await p.clock.advance(20000);
  assert.equal(p.sent.length, 0);
  hidden = false;
  await p.clock.advance(3000);
  p.win.dispatchEvent(new p.win.Event('focus'));
  await p.clock.advance(4999);
  assert.equal(p.sent.length, 0, 'the focus restarted the 5 s wait');
  await p.clock.advance(1);
  assert.equal(p.sent.length, 1);
  p.close();

  const f = pingPage([]);
  Object.defineProperty(f.win, 'location', { value: { protocol: 'file:' }, configurable: true });
  assert.equal(startKeepAlive(f.win), null);
  await f.clock.advance(30000);
  assert.equal(f.sent.length, 0);
  f.close();
});

test('never two pings in flight', async () => {
  const p = pingPage(['stuck']);
  startKeepAlive(p.win);
  await p.clock.advance(5000);
  p.win.dispatchEvent(new p.win.Event('focus'));
  await p.clock.advance(30000);
  assert.equal(p.sent.length, 1, 'a ping that never settles holds back the next ones');
  p.close();
});

test('a page at rest sends no ping and keeps no timer; the next wake starts the 5 s wait again', async () => {
  const p = pingPage([], { atRest: true });
  startKeepAlive(p.win);
  await p.clock.advance(30000);
  assert.equal(p.sent.length, 0, 'nothing moved, so nothing was sent');
  assert.equal(p.clock.pending, 0, 'and no timer is left to wake the page');

  // the user types for 7 s: one ping 5 s after the first key, none once the page is at rest again
  for (let s = 0; s < 7; s += 1) {
    p.win.dispatchEvent(new p.win.KeyboardEvent('keydown', { key: 'a' }));
    await p.clock.advance(1000);
  }
  await p.clock.advance(60000);
  assert.deepEqual(
    p.sent.map((s) => s.at),
    [35000],
  );
  assert.equal(p.clock.pending, 0);
  p.close();
});
