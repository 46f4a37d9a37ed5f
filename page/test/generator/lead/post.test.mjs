import { test } from 'node:test';
import assert from 'node:assert/strict';
import { applySaxBreathDynamics } from '../../../src/generator/lead/breath.js';
import { legato, removeStutters, runPostPasses, snapStrayNotes, soloEnding } from '../../../src/generator/lead/post.js';
import { leadState } from './support/state.mjs';

const n = (t, dur, note, vel = 80) => ({ t, dur, note, vel });
const brief = (list) => list.map(({ t, dur, note }) => [t, dur, note]);

test('legato: merge within 24 ticks, gap fill up to 115 (134 for close pitches), 5 ticks before the next', () => {
  const cases = [
    ['same pitch 24 ticks apart merge', [n(0, 200, 60), n(224, 100, 60)], [[0, 324, 60]]],
    [
      '25 ticks apart stay two, joined up to 5 ticks',
      [n(0, 200, 60), n(225, 100, 60)],
      [
        [0, 220, 60],
        [225, 100, 60],
      ],
    ],
    [
      'gap 115 filled',
      [n(0, 200, 60), n(315, 100, 67)],
      [
        [0, 310, 60],
        [315, 100, 67],
      ],
    ],
    [
      'gap 116, a fourth apart: left',
      [n(0, 200, 60), n(316, 100, 65)],
      [
        [0, 200, 60],
        [316, 100, 65],
      ],
    ],
    [
      'gap 134, a minor third apart: filled',
      [n(0, 200, 60), n(334, 100, 63)],
      [
        [0, 329, 60],
        [334, 100, 63],
      ],
    ],
    [
      'gap 135: left',
      [n(0, 200, 60), n(335, 100, 63)],
      [
        [0, 200, 60],
        [335, 100, 63],
      ],
    ],
    [
      'an overlap ends 5 ticks early',
      [n(0, 500, 60), n(240, 100, 67)],
      [
        [0, 235, 60],
        [240, 100, 67],
      ],
    ],
    [
      'a next note 3 ticks later leaves 1 tick',
      [n(0, 100, 60), n(3, 100, 67)],
      [
        [0, 1, 60],
        [3, 100, 67],
      ],
    ],
  ];
  for (const [label, notes, want] of cases) {
    legato(notes);
    assert.deepEqual(brief(notes), want, label);
  }
});

test('stutter removal and the 30-tick floor', () => {
  const cases = [
    ['a 40-tick note before 200 ticks of silence goes', [n(0, 40, 60), n(240, 300, 62)], [[240, 300, 62]]],
    [
      'a 50-tick one grows to 144, a short next one to 264',
      [n(0, 50, 60), n(210, 50, 62), n(2000, 10, 64)],
      [
        [0, 144, 60],
        [210, 264, 62],
        [2000, 30, 64],
      ],
    ],
    [
      'with 152 ticks of silence nothing happens',
      [n(0, 40, 60), n(192, 300, 62)],
      [
        [0, 40, 60],
        [192, 300, 62],
      ],
    ],
  ];
  for (const [label, notes, want] of cases) {
    removeStutters(notes);
    assert.deepEqual(brief(notes), want, label);
  }
});

test('stray notes snap into the scale; blues keeps its blue notes; long jazz notes stay', () => {
  const cases = [
    ['pop in C: C# goes down to C', {}, 61, 60],
    ['F# tries F before G', {}, 66, 65],
    ['blues keeps Eb', { norm: 'pop blues' }, 63, 63],
    ['jazz keeps a long chromatic note', { family: 'JAZZ_SWING' }, 61, 61],
  ];
  for (const [label, over, pitch, want] of cases) {
    const S = leadState(over);
    S.notes = [n(0, 200, pitch)];
    snapStrayNotes(S);
    assert.equal(S.notes[0].note, want, label);
  }
});

test('breath dynamics: solo velocities rise within 60 or 66 .. 120, outside the solo section nothing moves', () => {
  for (const [energy, floor] of [
    ['chill', 60],
    ['normal', 66],
  ]) {
    const S = leadState({ energy, norm: 'pop solo', lengthBars: 4 });
    S.notes = [n(0, 480, 60, 127), n(480, 100, 62, 40), n(1920, 200, 64, 40), n(3840 + 240, 100, 65, 50)];
    applySaxBreathDynamics(S);
    assert.equal(S.notes[0].vel, 120, `${energy}: 127 comes out at 120`);
    assert.ok(
      S.notes.slice(1).every((x) => x.vel >= floor && x.vel <= 120),
      `${energy}: ${S.notes.map((x) => x.vel)}`,
    );
  }
  const plan = {
    bars: 8,
    roles: ['verse', 'verse', 'solo', 'solo', 'verse', 'verse', 'verse', 'verse'],
    soloStartBar: 2,
    soloEndBar: 4,
    seed: 7,
  };
  const S = leadState({ structure: 'song', lengthBars: 8, _songPlan: plan });
  S.notes = [n(0, 600, 60, 40), n(2 * 1920, 600, 62, 40), n(5 * 1920, 600, 64, 40)];
  applySaxBreathDynamics(S);
  assert.deepEqual(
    S.notes.map((x) => [x.vel, x.dur]).filter((_, i) => i !== 1),
    [
      [40, 600],
      [40, 600],
    ],
  );
  assert.ok(S.notes[1].vel >= 66);
});

test('one-note and two-note leads survive every pass', () => {
  for (const over of [
    {},
    { norm: 'pop solo' },
    { family: 'JAZZ_SWING', bpm: 180, norm: 'jazz solo' },
    { lengthBars: 1 },
  ]) {
    const one = leadState(over);
    one.notes = [n(100, 50, 50)];
    runPostPasses(one);
    assert.equal(one.notes.length, 1, JSON.stringify(over));
    const two = leadState(over);
    two.notes = [n(0, 40, 61), n(700, 20, 79)];
    runPostPasses(two);
    assert.ok(two.notes.length >= 1, JSON.stringify(over));
    for (const x of two.notes) {
      assert.ok(x.note >= 48 && x.note <= two.range.max && x.dur >= 1, JSON.stringify(two.notes));
    }
  }
});

test('a whole-song solo may close on its last bar without any draw from the lead generator', () => {
  let fired = 0;
  for (let seed = 1; seed <= 40; seed += 1) {
    const S = leadState({ seed, norm: 'rock solo', family: 'ROCK_STRAIGHT', lengthBars: 8, energy: 'aggressive' });
    S.rng = () => {
      throw new Error('no draw expected');
    };
    S.notes = Array.from({ length: 16 }, (_, i) => n(i * 960, 400, 60 + (i % 5)));
    soloEnding(S);
    const last = S.notes[S.notes.length - 1];
    if (last.t >= 6 * 1920 && last.vib && (last.vel === 98 || last.vel === 92)) {
      fired += 1;
      assert.ok(S.notes.every((x, i) => i === 0 || x.t >= S.notes[i - 1].t));
      assert.ok(last.t + last.dur <= 8 * 1920 - 9);
    }
  }
  assert.ok(fired > 0);
});
