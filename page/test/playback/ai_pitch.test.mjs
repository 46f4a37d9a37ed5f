import { test } from 'node:test';
import assert from 'node:assert/strict';
import { aiPitchCurve, bendOfCents, songStyle } from '../../src/playback/ai_pitch.js';

test('bends of cents within +-2 semitones', () => {
  const cases = [
    [0, 8192],
    [100, 12288],
    [-100, 4096],
    [200, 16383],
    [-200, 0],
    [-400, 0],
    [7, 8479],
  ];
  for (const [c, want] of cases) assert.equal(bendOfCents(c), want, `${c} cents`);
});

test('style flags of a generated song', () => {
  const cases = [
    [
      { norm: 'slow blues in A', bpm: 80 },
      { blues: true, jazz: false, rock: false, bpm: 80 },
    ],
    [{ structure: '12-bar' }, { blues: true, jazz: false, rock: false, bpm: 0 }],
    [
      { family: 'JAZZ_SWING', norm: 'bluesy' },
      { blues: false, jazz: true, rock: false, bpm: 0 },
    ],
    [
      { norm: 'punk rock', lengthBars: 12 },
      { blues: true, jazz: false, rock: true, bpm: 0 },
    ],
    [undefined, { blues: false, jazz: false, rock: false, bpm: 0 }],
  ];
  for (const [cfg, want] of cases) assert.deepEqual(songStyle(cfg), want, JSON.stringify(cfg));
});

const base = {
  note: 60,
  velocity: 100,
  t0: 10,
  t1Eff: 11,
  nextT0: 12,
  prevNote: 64,
  prevEnd: 9.95,
  style: songStyle({ bpm: 100 }),
};

test('every curve ends back at the centre just after the note, inside the bend range', () => {
  for (let k = 0; k < 200; k++) {
    const n = {
      ...base,
      note: 50 + (k % 30),
      t0: 10 + k * 0.37,
      t1Eff: 10 + k * 0.37 + 0.05 + (k % 9) * 0.2,
      glideAllowed: k % 2 === 0,
    };
    n.nextT0 = n.t1Eff + (k % 4) * 0.1;
    const c = aiPitchCurve(n);
    assert.deepEqual(c.pbSchedule.at(-1), { t: n.t1Eff + 0.02, val: 8192 });
    for (const p of [c.pbOn, ...c.pbSchedule.map((x) => x.val)]) assert.ok(p >= 0 && p <= 16383);
    for (const x of c.pbSchedule) assert.ok(x.t >= n.t0 && x.t <= n.t1Eff + 0.02 + 1e-9);
  }
});

test('a glide from a higher note starts above and returns to the centre within 50..140 ms', () => {
  const n = { ...base, glideAllowed: true, t0: 0.3, t1Eff: 1.5, nextT0: 1.6 };
  const c = aiPitchCurve(n);
  assert.ok(c.pbOn > 8192, `starts bent up (${c.pbOn})`);
  const back = c.pbSchedule[0];
  assert.equal(back.val, 8192);
  assert.ok(back.t - n.t0 >= 0.05 && back.t - n.t0 <= 0.14);
  assert.deepEqual(aiPitchCurve(n), c, 'the same note at the same time gives the same curve');
});

test('chord sends of generated songs follow the style family', async () => {
  const { flagsFromConfig, flagsFromProgram, refineSends, refinedAtSetup } =
    await import('../../src/playback/ai_sends.js');
  const cases = [
    {
      name: 'ambient pad',
      sends: { cc91: 52, cc93: 8 },
      family: 'AMBIENT',
      flags: flagsFromConfig('warm_pad', 'Pad'),
      want: { cc91: 60, cc93: 10, cc74: 72 },
    },
    {
      name: 'lofi rhodes',
      sends: { cc91: 24, cc93: 4 },
      family: 'lofi',
      flags: flagsFromConfig('rhodes', 'Chords'),
      want: { cc91: 44, cc93: 10, cc74: 50 },
    },
    {
      name: 'rock guitar',
      sends: { cc91: 30, cc93: 6 },
      family: 'ROCK',
      flags: flagsFromConfig('', 'Rhythm Guitar'),
      want: { cc91: 26, cc93: 5, cc74: 56 },
    },
    {
      name: 'edm comp',
      sends: { cc91: 24, cc93: 4 },
      family: 'EDM',
      flags: flagsFromProgram(81),
      want: { cc91: 24, cc93: 4, cc74: 66 },
    },
    {
      name: 'world family: sends kept',
      sends: { cc91: 18, cc93: 4 },
      family: 'WORLD_BOSSA',
      flags: flagsFromProgram(25),
      want: { cc91: 18, cc93: 4, cc74: 56 },
    },
    {
      name: 'reggae organ',
      sends: { cc91: 38, cc93: 6 },
      family: 'REGGAE',
      flags: flagsFromProgram(17),
      want: { cc91: 22, cc93: 4, cc74: 52 },
    },
  ];
  for (const { name, sends, family, flags, want } of cases) {
    assert.deepEqual(refineSends(sends, family, flags), want, name);
  }
  assert.equal(refinedAtSetup({ name: 'Comp', isViewer: false, isDrums: false, isPiano: false }), true);
  assert.equal(refinedAtSetup({ name: 'Strings', isViewer: false, isDrums: false, isPiano: false }), false);
  assert.equal(refinedAtSetup({ name: 'Piano comp', isViewer: false, isDrums: false, isPiano: true }), false);
});
