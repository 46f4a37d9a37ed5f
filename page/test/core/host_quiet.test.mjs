import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock, flushMicrotasks } from '../support/clock.mjs';
import { createHostQuietGate, HOST_ANSWER_EVENT, HOST_MESSAGE_EVENT } from '../../src/core/host_quiet.js';

// A window that carries the bridge's events, the gate on a fake clock, and a record of when its waits resolved.
function setup(options = {}) {
  const win = new EventTarget();
  const clock = new FakeClock();
  const gate = createHostQuietGate(win, { clock, now: () => clock.now, quietMs: 30, budgetMs: 1000, ...options });
  let next = 10;
  const send = () => {
    const ids = [next, next + 1];
    next += 2;
    const detail = JSON.stringify({ cmd: 'greet', callback: ids[0], error: ids[1], payload: { name: 'x' } });
    win.dispatchEvent(new CustomEvent(HOST_MESSAGE_EVENT, { detail }));
    return ids;
  };
  const answer = (id) => win.dispatchEvent(new CustomEvent(HOST_ANSWER_EVENT, { detail: `${id},"hi"` }));
  const waitAt = () => {
    const seen = { at: null };
    gate.wait().then(() => (seen.at = clock.now));
    return seen;
  };
  // Calls one after another, each answered 1 ms after it was sent, until the answer says stop.
  const callOneAfterAnother = () => {
    let calling = true;
    (async () => {
      while (calling) {
        const [id] = send();
        await new Promise((resolve) => clock.setTimeout(resolve, 1));
        answer(id);
      }
    })();
    return () => (calling = false);
  };
  return { clock, gate, send, answer, waitAt, callOneAfterAnother };
}

test('a wait goes on once no call waits for its answer and the bridge was quiet for a moment', async (t) => {
  for (const [name, pick] of [
    ['answered', (ids) => ids[0]],
    ['failed', (ids) => ids[1]],
  ]) {
    await t.test(`the call ${name}`, async () => {
      const s = setup();
      const ids = s.send();
      const seen = s.waitAt();
      await s.clock.advance(500);
      assert.equal(seen.at, null, 'held while the call waits for its answer');
      s.answer(pick(ids));
      await s.clock.advance(100);
      assert.ok(seen.at >= 530 && seen.at <= 560, `went on at ${seen.at}, 30 ms after the answer`);
    });
  }
  await t.test('an answer to a call sent before the page listened counts as traffic only', async () => {
    const s = setup();
    s.answer(3);
    const seen = s.waitAt();
    await s.clock.advance(100);
    assert.ok(seen.at !== null && seen.at <= 60, `went on at ${seen.at}`);
  });
  await t.test('a quiet bridge lets it go at once', async () => {
    const s = setup();
    await s.clock.advance(100);
    const seen = s.waitAt();
    await flushMicrotasks();
    assert.equal(seen.at, 100);
  });
});

test('calls one after another hold the waits until the budget is spent, then the gate stays open', async () => {
  const s = setup();
  const stop = s.callOneAfterAnother();
  const first = s.waitAt();
  await s.clock.advance(600);
  assert.equal(first.at, null);
  const second = s.waitAt();
  await s.clock.advance(600);
  assert.ok(first.at >= 1000 && first.at < 1100, `the first wait spent the budget: ${first.at}`);
  assert.ok(second.at !== null && second.at <= first.at, 'waits together spend one budget');
  const later = s.waitAt();
  await flushMicrotasks();
  assert.equal(later.at, s.clock.now, 'open for good, calls or not');
  stop();
  await s.clock.advance(5);
});

test('a call that waited long is a long job of the host: the waits go without its answer, unless calls keep coming', async (t) => {
  // quick: how long the quick calls around the long one go on (0: none)
  for (const [name, quick, from, to] of [
    ['alone', 0, 300, 330],
    ['with quick calls for 600 ms', 600, 600, 640],
  ]) {
    await t.test(name, async () => {
      const s = setup({ longMs: 300 });
      s.send();
      if (quick) s.clock.setTimeout(s.callOneAfterAnother(), quick);
      const seen = s.waitAt();
      await s.clock.advance(250);
      assert.equal(seen.at, null, 'held while the call is young');
      await s.clock.advance(500);
      assert.ok(seen.at >= from && seen.at <= to, `went on at ${seen.at}`);
    });
  }
});

test('open lets a held wait go at once, and every later one', async () => {
  const s = setup();
  s.send();
  const held = s.waitAt();
  await s.clock.advance(200);
  s.gate.open();
  await flushMicrotasks();
  assert.equal(held.at, 200);
  const later = s.waitAt();
  await flushMicrotasks();
  assert.equal(later.at, 200);
});
