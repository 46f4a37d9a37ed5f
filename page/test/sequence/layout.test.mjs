import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  availableWidth,
  bandTiles,
  learnLayout,
  snapPlacement,
  snapProgress,
  timingWindowSec,
} from '../../src/sequence/layout.js';
import {
  findIdxForTime,
  followIdxFromTime,
  learnJumpAllowed,
  learnScrollTarget,
  playScrollTarget,
} from '../../src/sequence/follow.js';

const TILE = { baseW: 343, tileH: 1068 };

test('Learn-mode rows: tiles 26 apart, a new row when the next tile would pass the width', () => {
  const cases = [
    { name: 'three in a row', n: 3, availW: 1200, xs: [0, 369, 738], ys: [0, 0, 0], totalH: 1068 },
    { name: 'wraps after three', n: 4, availW: 1100, xs: [0, 369, 738, 0], ys: [0, 0, 0, 1094], totalH: 2162 },
    { name: 'narrower than one tile: one per row', n: 2, availW: 100, xs: [0, 0], ys: [0, 1094], totalH: 2162 },
    { name: 'empty list: one tile high', n: 0, availW: 1200, xs: [], ys: [], totalH: 1068 },
  ];
  for (const { name, n, availW, xs, ys, totalH } of cases) {
    const out = learnLayout(n, { availW, ...TILE });
    assert.deepEqual(
      out.placed.map((p) => p.x),
      xs,
      name,
    );
    assert.deepEqual(
      out.placed.map((p) => p.y),
      ys,
      name,
    );
    assert.equal(out.totalH, totalH, name);
  }
});

test('available width in canvas units follows the zoom', () => {
  assert.equal(availableWidth(600, 0.5), 1200);
  assert.equal(availableWidth(undefined, 1), 1200);
  assert.equal(availableWidth(600, 0), 12000);
  assert.equal(availableWidth(0, 1), 1);
});

test('28 rows pass 30000 canvas units, and a band draws only the tiles near the view', () => {
  const { placed, totalH } = learnLayout(28, { availW: 1, ...TILE });
  assert.ok(totalH > 30000);
  const band = bandTiles(placed, { y0: 10 * 1094, viewH: 800, tileH: 1068 });
  assert.deepEqual(
    band.map((p) => p.idx),
    [8, 9, 10, 11, 12],
  );
});

test('Play-mode strip: the current tile sits in the second slot and slides left with progress', () => {
  const step = 369;
  const cases = [
    {
      name: 'first note: first slot empty',
      args: { count: 5, current: 0, progress: 0 },
      want: [
        [0, step],
        [1, 2 * step],
        [2, 3 * step],
      ],
    },
    {
      name: 'middle note',
      args: { count: 5, current: 2, progress: 0 },
      want: [
        [1, 0],
        [2, step],
        [3, 2 * step],
        [4, 3 * step],
      ],
    },
    {
      name: 'half way',
      args: { count: 5, current: 2, progress: 0.5 },
      want: [
        [1, -184.5],
        [2, 184.5],
        [3, 553.5],
        [4, 922.5],
      ],
    },
    { name: 'no tiles', args: { count: 0, current: 0, progress: 0 }, want: [] },
  ];
  for (const { name, args, want } of cases) {
    const got = snapPlacement({ ...args, availW: 1200, baseW: 343 }).map((p) => [p.idx, p.x]);
    assert.deepEqual(got, want, name);
  }
});

test('Play-mode progress toward the next onset, or over the timing window after the last note', () => {
  const cases = [
    { args: { cur: 1.25, start: 1, next: 1.5, windowSec: 0.36 }, want: 0.5 },
    { args: { cur: 3, start: 1, next: 1.5, windowSec: 0.36 }, want: 0.999 },
    { args: { cur: 0.5, start: 1, next: 1.5, windowSec: 0.36 }, want: 0 },
    { args: { cur: 1.18, start: 1, next: NaN, windowSec: 0.36 }, want: 0.5 },
    { args: { cur: 1.1, start: 1, next: NaN, windowSec: 0.1 }, want: 0.1 / 0.18 },
    { args: { cur: NaN, start: 1, next: 2, windowSec: 0.36 }, want: 0 },
  ];
  for (const { args, want } of cases) assert.ok(Math.abs(snapProgress(args) - want) < 1e-9, JSON.stringify(args));
  assert.equal(timingWindowSec(null), 0.36);
  assert.equal(timingWindowSec('5000'), 1);
  assert.equal(timingWindowSec('12'), 0.08);
});

test('the tile sounding at a time', () => {
  const secs = [0, 0.5, 1.0];
  const cases = [
    [-0.3, 0],
    [0.5, 1],
    [0.99, 1],
    [7, 2],
    ['x', 0],
  ];
  for (const [t, want] of cases) assert.equal(findIdxForTime(secs, t), want, `t=${t}`);
  assert.equal(findIdxForTime(null, 1), -1);
  assert.equal(findIdxForTime([], 1), -1);
  assert.equal(findIdxForTime([0, 1, null, null], 9), 1, 'unknown trailing onsets');
  assert.equal(findIdxForTime([null, null], 9), 0);
  assert.equal(followIdxFromTime([0, null, 1, 2], 1.0004), 2);
  assert.equal(followIdxFromTime([0.5, 1], 0.1), 0);
});

test('keeping the active tile in sight', () => {
  assert.equal(playScrollTarget({ topPx: 100, bottomPx: 300, scrollTop: 120, clientHeight: 500 }), 60);
  assert.equal(playScrollTarget({ topPx: 600, bottomPx: 800, scrollTop: 100, clientHeight: 500 }), 340);
  assert.equal(playScrollTarget({ topPx: 200, bottomPx: 300, scrollTop: 100, clientHeight: 500 }), null);
  assert.equal(learnScrollTarget({ topPx: 1000, height: 200, scrollTop: 0, clientHeight: 600 }), 800);
  assert.equal(
    learnScrollTarget({ topPx: 100, height: 200, scrollTop: 500, clientHeight: 600, handEntry: true }),
    null,
    'hand entry never scrolls up',
  );
  assert.equal(learnScrollTarget({ topPx: 500, height: 200, scrollTop: 0, clientHeight: 600, handEntry: true }), 118);
  const jump = { target: 300, scrollTop: 295, nowMs: 1000, lastJumpMs: 0, handEntry: false };
  assert.equal(learnJumpAllowed(jump), false, 'within 8 px');
  assert.equal(learnJumpAllowed({ ...jump, scrollTop: 200 }), true);
  assert.equal(learnJumpAllowed({ ...jump, scrollTop: 200, lastJumpMs: 950 }), false, 'within 60 ms of the last jump');
  assert.equal(learnJumpAllowed({ ...jump, handEntry: true }), true, 'hand entry: 2 px');
});

test('key pulse timing: lead, zoom phase and hold follow the note length', async () => {
  const { pulseScale, pulseTiming } = await import('../../src/sequence/pulse_math.js');
  const cases = [
    { ms: 0, zoom: 320, hold: 340 },
    { ms: 100, zoom: 240, hold: 260 },
    { ms: 500, zoom: 360, hold: 640 },
    { ms: 2000, zoom: 460, hold: 2140 },
    { ms: 36, zoom: 240, hold: 260 },
  ];
  for (const { ms, zoom, hold } of cases) {
    const t = pulseTiming(ms, 1000);
    assert.deepEqual([t.zoomEnd - 1000, t.holdEnd - 1000], [zoom, hold], `ms=${ms}`);
  }
  const s = pulseTiming(500, 0);
  assert.equal(pulseScale(s, 0), 1);
  assert.ok(Math.abs(pulseScale(s, 180) - 1.48) < 1e-9, 'the keys are largest half way through the zoom');
  assert.equal(pulseScale(s, 400), 1, 'drawn normally after the zoom phase');
  assert.equal(pulseScale(null, 10), 1);
});

test('an A-B loop confines the Play-mode strip, wrapping at its ends', async () => {
  const { loopWindow, stripNeighbours } = await import('../../src/sequence/layout.js');
  const on = { enabled: true, hasStart: true, hasEnd: true, start: 2.5, end: 4.0 };
  const secs = Array.from({ length: 12 }, (_, i) => i * 0.5);
  const cases = [
    { name: 'own tile indexes', loop: { ...on, startIdx: 5, endIdx: 8 }, want: { lo: 5, hi: 8 } },
    { name: 'seconds over the onset table', loop: on, want: { lo: 5, hi: 8 } },
    {
      name: 'ticks over the timing list',
      loop: { ...on, startTicks: 720, endTicks: 1200 },
      secs: null,
      ticks: secs.map((s) => s * 480),
      want: { lo: 3, hi: 5 },
    },
    { name: 'loop off', loop: { ...on, enabled: false }, want: null },
    { name: 'too short', loop: { ...on, end: 2.51 }, want: null },
  ];
  for (const { name, loop, want, ticks = null, secs: table = secs } of cases) {
    assert.deepEqual(loopWindow(loop, { count: 12, secs: table, ticks }), want, name);
  }
  const win = { lo: 5, hi: 8 };
  assert.deepEqual(stripNeighbours(8, 12, win), { next: 5, prev: 7 });
  assert.deepEqual(stripNeighbours(5, 12, win), { next: 6, prev: 8 });
  const at5 = snapPlacement({ count: 12, current: 5, progress: 0, availW: 1476, baseW: 343, loop: win }).map(
    (p) => p.idx,
  );
  assert.deepEqual(at5, [8, 5, 6, 7, 8], '8 before 5');
  const at8 = snapPlacement({ count: 12, current: 8, progress: 0, availW: 1476, baseW: 343, loop: win }).map(
    (p) => p.idx,
  );
  assert.deepEqual(at8, [7, 8, 5, 6, 7], '5 after 8');
  const outside = snapPlacement({ count: 12, current: 2, progress: 0, availW: 400, baseW: 343, loop: win }).map(
    (p) => p.idx,
  );
  assert.deepEqual(outside, [8, 5], 'a current tile outside the loop is clamped into it');
});
