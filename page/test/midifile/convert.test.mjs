import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  applyRangePolicy,
  detailedToTrackNotes,
  keptPlaybackSafeNotes,
  midiNoteToName,
  playbackSafeNotes,
  viewerSafeNotes,
} from '../../src/midifile/convert.js';
import { createTrackQueries, normalizeMixerState, pickPreferredTrack } from '../../src/midifile/tracks.js';
import { noteNameToMidi } from '../../src/sound/note_names.js';

const OPTS = { octShift: 0, minOct: 3, maxOct: 6, policy: 'clamp' };
const n = (t, dur, note, extra = {}) => ({ t, dur, note, ...extra });
const brief = (list) => list.map(({ t, dur, note }) => [t, dur, note]);

test('viewer-safe reduction of a track to one line', () => {
  const cases = [
    ['a chord gives its top note', [n(0, 480, 60), n(0, 480, 64), n(0, 480, 67)], [[0, 480, 67]]],
    ['a rolled chord 8 ticks apart is one cluster', [n(0, 480, 60), n(8, 480, 64)], [[0, 480, 64]]],
    [
      'a chain 9 ticks apart stays one tile at its start',
      [n(0, 100, 60), n(9, 100, 62), n(18, 100, 64), n(27, 100, 65)],
      [[0, 100, 65]],
    ],
    ['same pitch within 10 ticks of the end joins', [n(0, 200, 62), n(205, 200, 62)], [[0, 405, 62]]],
    ['a 5-tick note becomes 22 ticks', [n(0, 5, 60)], [[0, 22, 60]]],
    [
      'an overlap is cut 5 ticks before the next start',
      [n(0, 500, 60), n(480, 100, 64)],
      [
        [0, 475, 60],
        [480, 100, 64],
      ],
    ],
  ];
  for (const [label, notes, want] of cases) assert.deepEqual(brief(viewerSafeNotes(notes, 480)), want, label);
});

test('mapping and naming', () => {
  const cases = [
    [60, 0, 60, 'C4'],
    [60, 1, 72, 'C5'],
    [30, 0, 48, 'C3'],
    [120, 0, 95, 'B6'],
    [61, -1, 49, 'C#3'],
  ];
  for (const [raw, shift, mapped, name] of cases) {
    const m = applyRangePolicy(raw, { ...OPTS, octShift: shift });
    assert.deepEqual([m, midiNoteToName(m)], [mapped, name], `${raw} shift ${shift}`);
  }
  assert.equal(applyRangePolicy(30, { ...OPTS, policy: 'wrap' }), 54);
});

test('sequence items back to timed notes', () => {
  const map = (x) => applyRangePolicy(x, { ...OPTS, octShift: 1 });
  const conv = (items) =>
    detailedToTrackNotes(items, { ppq: 480, nameToMidi: noteNameToMidi, map, random: () => 0.99 });
  assert.deepEqual(brief(conv(['C4', 'D4'])), [
    [0, 216, 60],
    [254, 216, 62],
  ]);
  assert.deepEqual(brief(conv(['60', 'zz', null, 61])), [
    [0, 216, 60],
    [254, 216, 61],
  ]);
  assert.deepEqual(brief(conv([' 62 ', '-', '', '6a', '1e2', '+5', '0x3C', '-3'])), [
    [0, 216, 62],
    [254, 216, -3],
  ]);
  assert.deepEqual(brief(conv([{ note: 'A#4', mappedMidi: 70, rawMidi: 58, startTicks: 10, durTicks: 20 }])), [
    [10, 20, 70],
  ]);
  assert.deepEqual(brief(conv([{ note: 'C4', rawMidi: 60, startTicks: 0, durTicks: 20 }])), [[0, 20, 72]]);
  assert.deepEqual(
    brief(
      conv([
        { note: 'D4', startTicks: 500 },
        { note: 'C4', startTicks: 0 },
      ]),
    ),
    [
      [0, 216, 60],
      [500, 216, 62],
    ],
  );
  const vib = detailedToTrackNotes([{ note: 'C4', startTicks: 0, durTicks: 1860 }], {
    ppq: 480,
    nameToMidi: noteNameToMidi,
    map,
    random: () => 0.3,
  });
  assert.deepEqual(
    vib[0].vib,
    { on: true, tailMs: 420, rateHz: 5.8, depthCents: 22 },
    'a long note ending near the bar end',
  );
});

test('background notes: same key merged with the louder velocity, cleaned fields', () => {
  const got = playbackSafeNotes(
    [
      n(0, 100, 60, { vel: 50, ch: 1 }),
      n(105, 100, 60, { vel: 90, ch: 1 }),
      n(0, 100, 60, { ch: 2 }),
      n(400, 2, 200, { vel: 300, prog: 500 }),
    ],
    480,
  );
  assert.deepEqual(got, [
    { t: 0, dur: 205, note: 60, vel: 90, ch: 1, prog: 0 },
    { t: 0, dur: 100, note: 60, vel: 96, ch: 2, prog: 0 },
    { t: 400, dur: 10, note: 127, vel: 127, ch: 0, prog: 127 },
  ]);
});

test('background notes are built once per note list: a later Play reuses them, an edit rebuilds them', () => {
  const notes = [n(0, 100, 60, { vel: 50 }), n(105, 100, 60, { vel: 90 }), n(480, 240, 64)];
  const first = keptPlaybackSafeNotes(notes, 480);
  assert.deepEqual(first, playbackSafeNotes(notes, 480));
  assert.equal(keptPlaybackSafeNotes(notes, 480), first, 'the same list again: nothing new is built');
  assert.throws(() => first.push(n(0, 1, 1)), TypeError, 'the kept answer is shared, so nobody may change it');
  const edited = [...notes, n(960, 240, 67)];
  const cases = [
    ['an edit gives the track a new list', () => keptPlaybackSafeNotes(edited, 480), playbackSafeNotes(edited, 480)],
    ['another ppq', () => keptPlaybackSafeNotes(notes, 96), playbackSafeNotes(notes, 96)],
    [
      'a note added to the same list',
      () => keptPlaybackSafeNotes(Object.assign(notes, { 3: n(960, 240, 67) }), 96),
      playbackSafeNotes(edited, 96),
    ],
  ];
  for (const [what, build, want] of cases) {
    const got = build();
    assert.notEqual(got, first, what);
    assert.deepEqual(got, want, what);
  }
});

test('preferred track by name and note count', () => {
  const tr = (name, count = 0, extra = {}) => ({
    name,
    notes: Array.from({ length: count }, (_, i) => n(i, 1, 60)),
    ...extra,
  });
  const cases = [
    [[tr('Lead Sax'), tr('Chords')], 'auto', 0],
    [[tr('Lead Sax'), tr('Chords')], 'chords', 1],
    [[tr('Kit'), tr('x', 0)], 'auto', 1],
    [[tr('a', 0), tr('b', 50)], 'auto', 0],
    [[tr('drums', 600, { isDrums: true }), tr('b', 10)], 'auto', 1],
    [[], 'auto', -1],
  ];
  for (const [tracks, prefer, want] of cases) {
    assert.equal(pickPreferredTrack({ tracks }, prefer), want, `${tracks.map((t) => t.name)} ${prefer}`);
  }
  assert.equal(
    pickPreferredTrack({ tracks: [tr('Lead'), tr('b')] }, 'auto', (i) => i === 0),
    1,
    'a removed track is never preferred',
  );
});

test('visible tracks, next visible, display names and the mixer record', () => {
  const tracks = Array.from({ length: 8 }, (_, i) => ({
    name: i === 3 ? '  ' : `T${i}`,
    notes: [2, 6, 3].includes(i) ? [n(0, 1, 60)] : [],
  }));
  const win = {
    midiData: { tracks },
    __midiMixerState: { viewerTrack: 3, tracks: { 3: { removed: true }, 2: { name: ' Sax ' } } },
  };
  const q = createTrackQueries(win);
  assert.deepEqual(q.visible(), [2, 6]);
  assert.deepEqual([q.nextVisible(4), q.nextVisible(2), q.nextVisible(null), q.nextVisible(-3)], [6, 2, 2, 2]);
  assert.deepEqual([q.displayName(2), q.displayName(3), q.displayName(6)], ['Sax', 'Track 4', 'T6']);
  const norm = normalizeMixerState(
    { viewerTrack: '3', tracks: { 3: { removed: true }, x: {}, 1: { vol: 'a', mute: 1 } } },
    win.midiData,
  );
  assert.deepEqual(norm, {
    viewerTrack: null,
    tracks: {
      1: { mute: false, vol: 0.7, removed: false, name: '' },
      3: { mute: false, vol: 1, removed: true, name: '' },
    },
  });
});
