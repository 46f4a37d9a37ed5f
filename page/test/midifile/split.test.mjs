import { test } from 'node:test';
import assert from 'node:assert/strict';
import { channelScore, maybeApplyMonoSplit, splitOneMelodicTrackNotes } from '../../src/midifile/split.js';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { chunk, name, off, on, prog, smf } from './support/smf.mjs';

const n = (t, dur, note, ch = 0, extra = {}) => ({ t, dur, note, ch, vel: 90, prog: 0, ...extra });
/** Block chords of three notes under a melody note an octave above, every beat. */
const chordsUnderMelody = (beats) =>
  Array.from({ length: beats }, (_, b) => [
    n(b * 480, 400, 48 + (b % 3)),
    n(b * 480, 400, 52 + (b % 3)),
    n(b * 480, 400, 55 + (b % 3)),
    n(b * 480 + 3, 300, 72 + (b % 5)),
  ]).flat();

test('channel scores follow the lead weighting', () => {
  const lead = [70, 71, 72, 72, 74, 74, 79].map((p, i) => n(i, 1, p));
  const bass = [35, 38, 40, 40, 42, 42, 50].map((p, i) => n(i, 1, p, 1, { prog: 33 }));
  assert.ok(Math.abs(channelScore(lead) - (73.142857 + 0.4 * 74 + 0.18 * 79)) < 1e-4);
  assert.ok(Math.abs(channelScore(bass) - (41 + 0.4 * 42 + 0.18 * 50 - 28 - 14 - 4)) < 1e-4);
});

test('splitting one track', () => {
  const chords = splitOneMelodicTrackNotes({ notes: chordsUnderMelody(8) }, 480);
  assert.deepEqual(
    chords.lead.map((x) => x.note),
    [72, 73, 74, 75, 76, 72, 73, 74],
    'the top of every chord leads',
  );
  assert.equal(chords.backing.length, 24);
  const twoChannels = splitOneMelodicTrackNotes(
    { notes: [n(0, 10, 72, 0), n(10, 10, 74, 0), n(0, 10, 40, 1), n(10, 10, 41, 1)] },
    480,
  );
  assert.deepEqual(
    [twoChannels.lead.map((x) => x.ch), twoChannels.backing.map((x) => x.ch)],
    [
      [0, 0],
      [1, 1],
    ],
  );
  const rising = splitOneMelodicTrackNotes(
    { notes: [60, 62, 64, 65, 67, 69, 71, 72].map((p, i) => n(i * 480, 400, p)) },
    480,
  );
  assert.deepEqual(
    [rising.lead.map((x) => x.note), rising.backing.map((x) => x.note)],
    [
      [69, 71, 72],
      [60, 62, 64, 65, 67],
    ],
  );
  const mono = splitOneMelodicTrackNotes({ notes: [72, 60, 74].map((p, i) => n(i * 480, 400, p)) }, 480);
  assert.equal(mono, null, 'a melody with fewer than 2 low-scoring notes stays whole');
  assert.equal(splitOneMelodicTrackNotes({ notes: [n(0, 1, 60)] }, 480), null);
  const norm = splitOneMelodicTrackNotes(
    { notes: [...chordsUnderMelody(2), { t: -5, note: 300, vel: 0, ch: undefined }, { t: 2.6, dur: 0.2, note: 40.4 }] },
    480,
  );
  assert.ok(
    [...norm.lead, ...norm.backing].every((x) => x.t >= 0 && x.note <= 127 && x.vel >= 1 && x.ch <= 15 && x.dur >= 1),
  );
});

test('the split of a read song: option, source, candidates, track order', () => {
  const piano = [];
  for (const x of chordsUnderMelody(6)) piano.push([x.t, x.note, x.dur]);
  const events = piano
    .flatMap(([t, note, dur]) => [
      [t, 'on', note],
      [t + dur, 'off', note],
    ])
    .sort((a, b) => a[0] - b[0] || (a[1] === 'off' ? -1 : 1));
  let last = 0;
  const ev = events.map(([t, kind, note]) => {
    const d = t - last;
    last = t;
    return kind === 'on' ? on(d, 0, note) : off(d, 0, note);
  });
  const song = parseMidi(
    smf([chunk([name('Tempo')]), chunk([name('Piano'), prog(0, 0, 0), ...ev]), chunk([on(0, 9, 36), off(10, 9, 36)])]),
  );
  const split = maybeApplyMonoSplit(song, 'Import', true);
  assert.deepEqual(
    split.tracks.map((t) => t.name),
    ['Tempo', 'Lead (auto)', 'Backing (auto)', 'Piste 3'],
  );
  assert.deepEqual(
    [
      split._tvAutoSplitLeadIdx,
      split._tvAutoSplitBackingIdx,
      split._tvAutoSplitDrumsIdx,
      split._tvAutoSplitSourceTrackName,
    ],
    [1, 2, -1, 'Piano'],
  );
  assert.equal(split.tracks[3].isDrums, true, 'the drum track stays as it is');
  assert.equal(maybeApplyMonoSplit(split, 'import', true), split, 'an already split song is returned unchanged');
  for (const [source, enabled] of [
    ['import', false],
    ['scale', true],
    ['ai', true],
    ['recent', true],
  ]) {
    assert.equal(maybeApplyMonoSplit(song, source, enabled), song, `${source} ${enabled}`);
  }
  const twoMelodic = { ...song, tracks: [song.tracks[1], song.tracks[1]] };
  assert.equal(maybeApplyMonoSplit(twoMelodic, 'import', true), twoMelodic, 'two melodic tracks: no split');
  const drumsTrack = maybeApplyMonoSplit(
    {
      ppq: 480,
      tracks: [
        {
          name: 'mix',
          durationTicks: 0,
          mainProg: 5,
          notes: [...chordsUnderMelody(4), n(0, 5, 36, 9), n(480, 5, 38, 9)],
        },
      ],
    },
    'import',
    true,
  );
  assert.deepEqual(
    drumsTrack.tracks.map((t) => [t.name, t.channel, t.isDrums, t.mainProg]),
    [
      ['Lead (auto)', 0, false, 0],
      ['Backing (auto)', 0, false, 0],
      ['Drums (auto)', 9, true, 5],
    ],
  );
});
