// Polls at rest: they run while the user acts, the document changes or a hold says so, and stop when nothing has
// happened for a while, so that a page at rest wakes no timer.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { QUIET_MS, holdAwake, pollWhileAwake, pollsAwake } from '../../src/core/awake.js';
import { createPageWindow } from '../support/page_window.mjs';

function gatePage(t) {
  const page = createPageWindow({ body: '<div id="box"></div><div id="deco" data-quiet><span id="pic"></span></div>' });
  t.after(() => page.close());
  const runs = [];
  const stop = pollWhileAwake(page.win, () => runs.push(page.clock.now), 100);
  /** How many times the poll ran during the next `ms`. */
  const runsOver = async (ms) => {
    const before = runs.length;
    await page.clock.advance(ms);
    return runs.length - before;
  };
  return { ...page, runs, stop, runsOver, $: (id) => page.win.document.getElementById(id) };
}

test('a poll stops once nothing happened for a while; each kind of event starts it again', async (t) => {
  const { win, runsOver, $ } = gatePage(t);
  assert.equal(await runsOver(QUIET_MS - 1), QUIET_MS / 100 - 1, 'runs while the page has just started');
  await runsOver(1);
  assert.equal(pollsAwake(win), false);
  assert.equal(await runsOver(60000), 0, 'nothing runs at rest');

  const wakers = [
    ['a key', () => win.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'a' }))],
    ['the pointer', () => $('box').dispatchEvent(new win.PointerEvent('pointerdown', { bubbles: true }))],
    ['a resize', () => win.dispatchEvent(new win.Event('resize'))],
    ['a document change', () => $('box').setAttribute('class', 'shown')],
    ['a new element', () => $('box').append(win.document.createElement('p'))],
  ];
  for (const [name, act] of wakers) {
    act();
    assert.ok((await runsOver(1000)) >= 9, `${name} wakes the poll`);
    await runsOver(QUIET_MS);
    assert.equal(await runsOver(10000), 0, `asleep again after ${name}`);
  }

  $('pic').setAttribute('class', 'fading');
  $('deco').append(win.document.createElement('i'));
  assert.equal(await runsOver(10000), 0, 'a decoration changing wakes nobody');
});

test('events while awake keep the poll running; a stopped poll never runs again', async (t) => {
  const { win, runsOver, stop } = gatePage(t);
  for (let i = 0; i < 5; i += 1) {
    await runsOver(QUIET_MS - 500);
    win.dispatchEvent(new win.Event('wheel'));
  }
  assert.equal(pollsAwake(win), true, 'each event pushes the rest back');
  assert.ok((await runsOver(QUIET_MS - 500)) > 0);
  stop();
  win.dispatchEvent(new win.Event('wheel'));
  assert.equal(await runsOver(QUIET_MS), 0);
});

test('a hold keeps polls running, and for a while after it ends so that they see the end', async (t) => {
  const { win, runs, runsOver, clock } = gatePage(t);
  let playing = false;
  await runsOver(QUIET_MS * 2);
  assert.equal(pollsAwake(win), false);
  holdAwake(win, () => playing);
  playing = true;
  assert.equal(await runsOver(30000), 300, 'runs throughout the hold');
  await runsOver(QUIET_MS - 50);
  playing = false;
  const ended = clock.now;
  await runsOver(QUIET_MS * 3);
  const after = runs.filter((at) => at > ended);
  assert.ok(after.length >= 10, `${after.length} runs after the hold ended`);
  assert.equal(pollsAwake(win), false);
  assert.equal(await runsOver(10000), 0);
});

test('a poll of the audio clock rests while the context is suspended and never outlives its owner', async (t) => {
  const { intervalWhileRunning } = await import('../../src/core/awake.js');
  const page = createPageWindow();
  t.after(() => page.close());
  const { win, clock } = page;
  const ctx = new win.EventTarget();
  const setState = (state) => {
    ctx.state = state;
    ctx.dispatchEvent(new win.Event('statechange'));
  };
  ctx.state = 'running';
  const slot = {};
  let runs = 0;
  intervalWhileRunning(win, ctx, () => (runs += 1), 25, slot, 'timer');
  await clock.advance(100);
  assert.equal(runs, 4);
  setState('suspended');
  await clock.advance(25);
  const pending = clock.pending;
  await clock.advance(60000);
  assert.equal(runs, 4, 'nothing runs paused');
  assert.equal(clock.pending, pending, 'and no timer waits');
  setState('running');
  await clock.advance(100);
  assert.equal(runs, 8, 'runs again on the resume');
  setState('suspended');
  await clock.advance(25);
  win.clearInterval(slot.timer);
  slot.timer = null; // the owner's stop
  setState('running');
  await clock.advance(1000);
  assert.equal(runs, 8, 'a stopped poll stays stopped after a resume');
});
