// The Home pictures' cross-fade: stepped by the page, two screen levels at a time, on the ease-in-out curve.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FADE_MS, SHOWN_OPACITY, crossFade, easeInOut } from '../../src/home/rotator_fade.js';
import { createPageWindow } from '../support/page_window.mjs';

test('the curve is the style sheets’ ease-in-out', () => {
  // cubic-bezier(0.42, 0, 0.58, 1), as browsers compute it
  const table = [
    [0, 0],
    [0.1, 0.0197],
    [0.25, 0.1292],
    [0.5, 0.5],
    [0.75, 0.8708],
    [0.9, 0.9803],
    [1, 1],
  ];
  for (const [x, y] of table) assert.ok(Math.abs(easeInOut(x) - y) < 5e-4, `${x}: ${easeInOut(x)}`);
});

/** Two layers fading, with every opacity the fade writes: [ms, incoming, outgoing]. */
function fading() {
  const p = createPageWindow({ body: '<div id="in"></div><div id="out"></div>' });
  const incoming = p.win.document.getElementById('in');
  const outgoing = p.win.document.getElementById('out');
  const writes = [];
  new p.win.MutationObserver(() => {
    const last = writes.at(-1);
    const now = [p.clock.now, incoming.style.opacity, outgoing.style.opacity];
    if (!last || last[1] !== now[1] || last[2] !== now[2]) writes.push(now);
  }).observe(p.win.document.body, { attributes: true, subtree: true, attributeFilter: ['style'] });
  return { ...p, incoming, outgoing, writes, end: crossFade(p.win, incoming, outgoing) };
}

test('a fade changes the opacity only when it moves by two screen levels, on the curve, and ends at 1.6 s', async () => {
  const f = fading();
  await f.clock.advance(FADE_MS - 1);
  // each change repaints the whole frame in software: half as many changes as the shown opacity has levels
  const count = Math.ceil((SHOWN_OPACITY * 255) / 2);
  const steps = f.writes.map(([at, a, b]) => [at, Number(a), Number(b)]);
  assert.ok(steps.length <= count + 1, `${steps.length} changes for ${count} steps`);
  assert.ok(steps.length >= count - 1, 'no step is skipped on time');
  steps.forEach(([at, a, b], i) => {
    assert.ok(Math.abs(a + b - SHOWN_OPACITY) < 1e-9, 'the two layers cross');
    const off = Math.abs(a / SHOWN_OPACITY - easeInOut(at / FADE_MS));
    assert.ok(off <= 0.51 / count, `at ${at} ms: ${a} is off the curve`);
    if (i > 0) assert.ok(a - steps[i - 1][1] > 0 && a - steps[i - 1][1] <= 2 / 255 + 1e-9, `at ${at} ms: two levels`);
  });
  assert.equal(steps.at(-1)[1], SHOWN_OPACITY, 'the last level is reached before the end, on the curve');
  await f.clock.advance(1);
  assert.deepEqual([f.incoming.style.opacity, f.outgoing.style.opacity], ['', ''], 'the classes hold the end');
  assert.equal(f.clock.pending, 0);
  f.close();
});

test('a fade ended early leaves the end to the classes and no timer behind', async () => {
  const f = fading();
  await f.clock.advance(FADE_MS / 2);
  assert.ok(Number(f.incoming.style.opacity) > 0);
  f.end();
  assert.deepEqual([f.incoming.style.opacity, f.outgoing.style.opacity], ['', '']);
  assert.equal(f.clock.pending, 0);
  f.close();
});
