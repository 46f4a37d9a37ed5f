import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildDrums } from '../../src/generator/drums.js';
import { percussionClasses, percussionDensity, percussionLayer } from '../../src/generator/percussion.js';
import { mulberry32 } from '../../src/generator/primitives.js';

const song = (over = {}) => ({
  family: 'DISCO_4OTF',
  preset: 'DISCO_4OTF',
  norm: 'disco',
  lengthBars: 8,
  structure: 'verse-chorus',
  grooveSeed: 11,
  percSeed: 22,
  energy: 'normal',
  complexity: 'medium',
  feel: 'auto',
  ...over,
});
const drums = (cfg, seed = 1) => buildDrums(cfg, mulberry32(seed), 480);
const PERC_KEYS = new Set([54, 56, 60, 61, 62, 63, 64, 67, 69, 70, 74, 75, 76, 77, 80, 81]);

/** A generator that counts its draws. */
function counting(seed) {
  const inner = mulberry32(seed);
  const rng = () => {
    rng.used += 1;
    return inner();
  };
  rng.used = 0;
  return rng;
}

test('four on the floor: four kicks per bar, 30 ticks, 105 in A bars and 108 in B bars', () => {
  const notes = drums(song());
  for (let b = 0; b < 8; b += 1) {
    const kicks = notes.filter((n) => n.note === 36 && n.t >= b * 1920 && n.t < (b + 1) * 1920);
    const vel = Math.floor(b / 4) % 2 ? 108 : 105;
    assert.deepEqual(
      kicks.map((n) => [n.t - b * 1920, n.dur, n.vel]),
      [
        [0, 30, vel],
        [480, 30, vel],
        [960, 30, vel],
        [1440, 30, vel],
      ],
      `bar ${b}`,
    );
  }
});

test('energy moves every kit velocity: -6 chill, +8 aggressive', () => {
  const kick = (energy) => drums(song({ energy })).find((n) => n.note === 36).vel;
  assert.deepEqual(['chill', 'normal', 'aggressive'].map(kick), [99, 105, 113]);
});

test('swing moves only the off-beat eighths, 68 ticks late', () => {
  const straight = drums(song({ family: 'JAZZ_SWING', preset: 'JAZZ_SWING', norm: 'jazz' }));
  const swung = drums(song({ family: 'JAZZ_SWING', preset: 'JAZZ_SWING', norm: 'jazz', feel: 'swing' }));
  const rides = swung
    .filter((n) => n.note === 51)
    .slice(0, 8)
    .map((n) => n.t);
  assert.deepEqual(rides, [0, 320, 480, 800, 960, 1280, 1440, 1760], 'triplet ride never moves');
  for (const n of swung) assert.ok(![239, 240, 241].includes(n.t % 480), `${n.t} sits on an off-beat eighth`);
  const offBeats = drums(song({ feel: 'swing' }))
    .filter((n) => n.note === 46 && n.t < 1920)
    .map((n) => n.t);
  assert.ok(offBeats.includes(720 + 68) && offBeats.includes(1680 + 68), String(offBeats));
  assert.equal(straight.length, swung.length);
});

test('fills: only in bars 7, 15, ...; busy fills step a sixth of a beat and end on 128 in a loud chorus', () => {
  const always = () => 0;
  const lastBeatSnares = (notes, b) =>
    notes.filter((n) => n.note === 38 && n.t >= b * 1920 + 1440 && n.t < (b + 1) * 1920);
  const fillBars = (notes, bars) =>
    Array.from({ length: bars }, (_, b) => b).filter((b) => lastBeatSnares(notes, b).length > 1);
  const busy = song({
    family: 'ROCK_STRAIGHT',
    preset: 'X',
    norm: 'x',
    complexity: 'busy',
    energy: 'aggressive',
    lengthBars: 16,
  });
  const notes = buildDrums(busy, always, 480);
  assert.deepEqual(fillBars(notes, 16), [7, 15]);
  const fill = lastBeatSnares(notes, 7).slice(-6);
  assert.deepEqual(
    fill.map((n) => [n.t - 7 * 1920, n.vel]),
    [
      [1440, 83],
      [1520, 92],
      [1600, 101],
      [1680, 110],
      [1760, 119],
      [1840, 128],
    ],
  );
  const medium = buildDrums({ ...busy, complexity: 'medium', energy: 'normal' }, always, 480);
  assert.deepEqual(
    lastBeatSnares(medium, 7)
      .slice(-4)
      .map((n) => [n.t - 7 * 1920, n.vel]),
    [
      [1440, 75],
      [1560, 84],
      [1680, 93],
      [1800, 102],
    ],
  );
  assert.deepEqual(fillBars(buildDrums({ ...busy, lengthBars: 7 }, always, 480), 7), []);
  assert.deepEqual(
    fillBars(
      buildDrums(busy, () => 0.99, 480),
      16,
    ),
    [],
    'a failed fill draw plays no fill',
  );
});

test('the drum generator draws the same count every bar of a section, whatever the seed', () => {
  for (const family of ['ROCK_STRAIGHT', 'JAZZ_MODAL', 'METAL', 'FUNK']) {
    const counts = [1, 2, 3].map((seed) => {
      const rng = counting(seed);
      buildDrums(song({ family, preset: family, norm: 'x', lengthBars: 7 }), rng, 480);
      return rng.used;
    });
    assert.equal(new Set(counts).size, 1, `${family}: ${counts}`);
  }
});

test('percussion density by complexity, style and learned bias', () => {
  const density = (over) => {
    const c = song(over);
    return percussionDensity(c, percussionClasses(c));
  };
  const cases = [
    ['funk busy', { family: 'FUNK', preset: 'FUNK', norm: 'funk', complexity: 'busy' }, 0.55],
    [
      'funk busy, bias 1',
      { family: 'FUNK', preset: 'FUNK', norm: 'funk', complexity: 'busy', __tvLearn: { drums: 1 } },
      0.715,
    ],
    [
      'funk busy, bias -1',
      { family: 'FUNK', preset: 'FUNK', norm: 'funk', complexity: 'busy', __tvLearn: { drums: -3 } },
      0.385,
    ],
    ['no numeric bias', { family: 'FUNK', preset: 'FUNK', norm: 'funk', __tvLearn: { drums: '1' } }, 0.38],
    [
      'cinematic simple is the floor',
      { family: 'CINEMATIC_SCORE', preset: 'CINEMATIC_SCORE', norm: 'film', complexity: 'simple' },
      0.08,
    ],
    [
      'latin busy is capped',
      { family: 'JAZZ_LATIN', preset: 'Salsa', norm: 'salsa', complexity: 'busy', __tvLearn: { drums: 1 } },
      0.72,
    ],
    ['horror', { family: 'CINEMATIC_SCORE', preset: 'Horror_Tension', norm: 'x', complexity: 'busy' }, 0.099],
    ['world medium', { family: 'WORLD_BALKAN', preset: 'Balkan_Kolo', norm: 'kolo' }, 0.475],
  ];
  for (const [label, over, want] of cases) {
    assert.ok(Math.abs(density(over) - want) < 1e-9, `${label}: ${density(over)}`);
  }
});

test('style classes of the percussion layer', () => {
  const cls = (over) =>
    Object.entries(percussionClasses(song(over)))
      .filter(([, v]) => v)
      .map(([k]) => k)
      .sort();
  assert.deepEqual(cls({ family: 'DUBSTEP', preset: 'DUBSTEP', norm: 'dubstep' }), ['electronic']);
  assert.deepEqual(cls({ family: 'REGGAE_ONE_DROP', preset: 'REGGAE_ONE_DROP', norm: 'dub' }), ['reggae']);
  assert.deepEqual(cls({ family: 'JAZZ_SWING', preset: 'X', norm: 'latin jazz' }), ['jazz', 'latin']);
  assert.deepEqual(cls({ family: 'CINEMATIC_SCORE', preset: 'Cinematic_Suspense', norm: 'x' }), [
    'cinematic',
    'horror',
  ]);
});

test('percussion bars depend on the percussion seed, not the groove seed; the kit never on the percussion seed', () => {
  const bars = (over) => {
    const layer = percussionLayer(
      song({ family: 'JAZZ_LATIN', preset: 'Latin_Jazz', norm: 'latin', complexity: 'busy', ...over }),
    );
    const out = [];
    for (let b = 0; b < 16; b += 1) {
      layer.playBar(
        { b, sec: 'A', chorus: false, base: b * 1920, ppq: 480, vBoost: 0, comp: 2, feel: 'auto' },
        (t, key, vel) => out.push([t, key, vel]),
      );
    }
    return out;
  };
  assert.deepEqual(bars({ grooveSeed: 1 }), bars({ grooveSeed: 2 }));
  assert.notDeepEqual(bars({ percSeed: 1 }), bars({ percSeed: 2 }));
  assert.ok(bars({}).length > 0);
  const kit = (percSeed) =>
    drums(
      song({ family: 'ROCK_STRAIGHT', preset: 'X', norm: 'rock', complexity: 'busy', lengthBars: 16, percSeed }),
    ).filter((n) => !PERC_KEYS.has(n.note));
  assert.deepEqual(kit(5), kit(6));
  const withoutPercSeed = percussionLayer(song({ percSeed: undefined, grooveSeed: 9 }));
  const withPercSeed = percussionLayer(song({ percSeed: 9, grooveSeed: 1 }));
  const one = (layer) => {
    const out = [];
    layer.playBar({ b: 3, sec: 'B', chorus: true, base: 0, ppq: 480, vBoost: 0, comp: 1 }, (...a) => out.push(a));
    return out;
  };
  assert.deepEqual(one(withoutPercSeed), one(withPercSeed), 'without a percussion seed the groove seed stands in');
});

test('a DUBSTEP song takes the electronic percussion: eighth shakers and the chorus cowbell', () => {
  const notes = drums(
    song({ family: 'DUBSTEP', preset: 'DUBSTEP', norm: 'dubstep', complexity: 'busy', lengthBars: 64, percSeed: 4 }),
  );
  const shakers = notes.filter((n) => n.note === 70);
  assert.ok(shakers.length > 0);
  for (const n of shakers) assert.equal(n.t % 240, 0);
  assert.ok(
    notes.every((n) => n.note !== 69 && n.note !== 76),
    'no reggae cabasa or wood block',
  );
});
