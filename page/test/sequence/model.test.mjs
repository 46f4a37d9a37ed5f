import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findNextStartAfterIdx,
  hasSameStartAround,
  isTimedSeqArray,
  msToTicksWith,
  normalizeSeqStarts,
  onsetSecTable,
  onsetTicksTable,
  shiftAfterTick,
  shiftFromIndex,
  ticksToMsWith,
} from '../../src/sequence/model.js';
import { buildTimedDetailedForPlayback } from '../../src/sequence/playback_copy.js';
import { defaultTimedItems } from '../../src/sequence/typed_timing.js';
import { normalizeNoteKey } from '../../src/fingering/note_key.js';

const seq = (...starts) => starts.map((s, i) => ({ note: `N${i}`, startTicks: s, durTicks: 10 }));
const starts = (items) => items.map((r) => r.startTicks);
const notes = (items) => items.map((r) => r.note);

test('ordering on the anchor', () => {
  const cases = [
    {
      name: 'insert before the first note keeps the anchor',
      items: seq(960, 1200, 500),
      anchor: 960,
      want: [960, 1420, 1660],
      order: ['N2', 'N0', 'N1'],
    },
    {
      name: 'negative onsets without an anchor',
      items: seq(-100, 0, 50),
      anchor: null,
      want: [0, 100, 150],
      order: ['N0', 'N1', 'N2'],
    },
    {
      name: 'equal onsets keep their order',
      items: seq(10, 10, 5),
      anchor: null,
      want: [5, 10, 10],
      order: ['N2', 'N0', 'N1'],
    },
    {
      name: 'missing onsets read as 0',
      items: seq(undefined, 30, 'x'),
      anchor: 0,
      want: [0, 0, 30],
      order: ['N0', 'N2', 'N1'],
    },
  ];
  for (const { name, items, anchor, want, order } of cases) {
    normalizeSeqStarts(items, anchor);
    assert.deepEqual(starts(items), want, name);
    assert.deepEqual(notes(items), order, name);
  }
});

test('shifts move later notes only; chords at the tick stay put', () => {
  const a = seq(0, 100, 100, 200);
  shiftFromIndex(a, 2, 50);
  assert.deepEqual(starts(a), [0, 100, 150, 250]);
  const b = seq(0, 100, 100, 200);
  shiftAfterTick(b, 100, -30);
  assert.deepEqual(starts(b), [0, 100, 100, 170]);
  const c = seq(0, 100);
  shiftFromIndex(c, 0, 0);
  shiftAfterTick(c, NaN, 5);
  assert.deepEqual(starts(c), [0, 100]);
  assert.equal(findNextStartAfterIdx(seq(0, 100, 100, 300), 0, 100), 300);
  assert.equal(findNextStartAfterIdx(seq(0, 100), 1, 100), null);
  assert.equal(hasSameStartAround(seq(0, 100, 200), 2, 100), true);
  assert.equal(hasSameStartAround(seq(0, 100, 200), 2, 50), false);
});

test('timed lists are told from plain ones', () => {
  const cases = [
    [[], false],
    [['C4', 'D4'], false],
    [[{ note: 'C4' }], false],
    [[{ note: 'C4', durTicks: 4 }], true],
    [[{ note: 'C4' }, 'D4', { startTicks: 0 }], false],
    [[{ note: 'C4' }, { note: 'D4', startTicks: 3 }], true],
    [null, false],
  ];
  for (const [list, want] of cases) assert.equal(isTimedSeqArray(list), want, JSON.stringify(list));
});

test('onset tables: own onsets, else the timing list by index; seconds where known', () => {
  const ticks = onsetTicksTable(
    ['C4', { note: 'D4', startTicks: 480 }, 'E4'],
    [{ startTicks: 10 }, {}, { startTicks: 'x' }],
  );
  assert.deepEqual(ticks, [10, 480, null]);
  assert.deepEqual(
    onsetSecTable(ticks, (t) => t / 480),
    [10 / 480, 1, null],
  );
  assert.equal(onsetTicksTable([], null), null);
  assert.equal(
    onsetSecTable(null, (t) => t),
    null,
  );
});

test('milliseconds and ticks are at least 1', () => {
  const toSec = (t) => t / 960;
  const toTicks = (s) => s * 960;
  assert.equal(ticksToMsWith(0, toSec), 1);
  assert.equal(ticksToMsWith(960, toSec), 1000);
  assert.equal(msToTicksWith(0, toTicks), 1);
  assert.equal(msToTicksWith(500, toTicks), 480);
});

const base = (n) => Array.from({ length: n }, (_, i) => ({ t: i * 100, dur: 90 + i, note: 60 + i }));
const ctx = (over = {}) => ({
  song: null,
  trackIdx: 0,
  detailed: null,
  startTicksDense: null,
  deletedByTrack: new Map(),
  lastEdit: null,
  defaultTiming: (keys) => defaultTimedItems(keys, normalizeNoteKey),
  ...over,
});

test('the timed copy for playback takes the first case that yields', () => {
  const cases = [
    {
      name: 'records are copied with their vibrato, without live fields',
      items: [{ note: ' C4 ', startTicks: 'x', durTicks: 2.6, vib: { on: 1, tailMs: 100 }, liveSeq: 3 }, { note: '' }],
      c: ctx(),
      want: [{ note: 'C4', startTicks: 0, durTicks: 3, vib: { on: true, tailMs: 100, rateHz: 0, depthCents: 0 } }],
    },
    {
      name: 'plain keys take the validated timing of the same length',
      items: ['E4', 'F4'],
      c: ctx({
        detailed: [
          { note: 'C4', startTicks: 5, durTicks: 0 },
          { note: 'D4', startTicks: 9, durTicks: 7 },
        ],
      }),
      want: [
        { note: 'E4', startTicks: 5, durTicks: 1 },
        { note: 'F4', startTicks: 9, durTicks: 7 },
      ],
    },
    {
      name: 'the track mapped by index',
      items: ['A4', 'B4'],
      c: ctx({ song: { ppq: 480, tracks: [{ notes: base(2) }] } }),
      want: [
        { note: 'A4', startTicks: 0, durTicks: 90 },
        { note: 'B4', startTicks: 100, durTicks: 91 },
      ],
    },
    {
      name: 'the onset table of the tiles',
      items: ['A4', 'B4', 'C5'],
      c: ctx({ startTicksDense: [0, null, 600] }),
      want: [
        { note: 'A4', startTicks: 0, durTicks: 600 },
        { note: 'B4', startTicks: 254, durTicks: 346 },
        { note: 'C5', startTicks: 600, durTicks: 216 },
      ],
    },
    {
      name: 'default timing',
      items: ['A4', 'B4'],
      c: ctx(),
      want: [
        { note: 'A4', durTicks: 216, startTicks: 0 },
        { note: 'B4', durTicks: 216, startTicks: 254 },
      ],
    },
    { name: 'nothing', items: ['', null], c: ctx(), want: [] },
  ];
  for (const { name, items, c, want } of cases) {
    assert.deepEqual(buildTimedDetailedForPlayback(items, c).items, want, name);
  }
});

test('after deletions each remaining key keeps the timing of the track note it stands for', () => {
  const song = { ppq: 480, tracks: [{ notes: base(20) }] };
  const deletedByTrack = new Map();
  let keys = base(20).map((n, i) => `K${i}`);
  const edits = [
    { op: 'delete', idx: 3 },
    { op: 'delete', idx: 0 },
    { op: 'delete-multi', idxs: [1, 5] },
  ];
  for (const lastEdit of edits) {
    const gone = new Set(lastEdit.op === 'delete' ? [lastEdit.idx] : lastEdit.idxs);
    keys = keys.filter((_, i) => !gone.has(i));
    const out = buildTimedDetailedForPlayback(keys, ctx({ song, deletedByTrack, lastEdit }));
    assert.equal(out.lastEdit, null);
    assert.deepEqual(
      out.items.map((r) => [r.note, r.startTicks, r.durTicks]),
      keys.map((k) => [k, Number(k.slice(1)) * 100, 90 + Number(k.slice(1))]),
      JSON.stringify(lastEdit),
    );
  }
  assert.equal(keys.length, 16);
  const below = buildTimedDetailedForPlayback(
    keys.slice(0, 15),
    ctx({
      song,
      deletedByTrack,
      lastEdit: { op: 'delete', idx: 15 },
      defaultTiming: (k) => k.map((note) => ({ note, startTicks: -1 })),
    }),
  );
  assert.ok(
    below.items.every((r) => r.startTicks === -1),
    'under 80 % of the track: default timing',
  );
});
