import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  __SCALE_MAP,
  __grooveVariant,
  addNote,
  applySwing,
  buildScaleIntervals,
  chordTones,
  clamp,
  compLevel,
  energyLevel,
  fnv1a,
  getScaleIntervals,
  mulberry32,
  pcToMidi,
  pickInt,
  sanitizeFileName,
  scaleIntervalForDegree,
  toInt,
  toU32,
} from '../../src/generator/primitives.js';

test('fnv1a over UTF-16 code units', () => {
  const cases = [
    ['empty text', '', 2166136261],
    ['absent text', undefined, 2166136261],
    ['null', null, 2166136261],
    ['abc', 'abc', 0x1a47e90b],
    ['é as one 16-bit unit, not its UTF-8 bytes', 'é', 1812687940],
    ['a character beyond the BMP as its two surrogates', '\u{1F600}', 3409036472],
    ['a salt with numbers in decimal', 'drums|3|12345', 3610501728],
  ];
  for (const [label, text, want] of cases) assert.equal(fnv1a(text), want, label);
});

test('mulberry32: first draws of 0, repeatability, range', () => {
  const r = mulberry32(0);
  const first = [r(), r(), r(), r()].map((x) => x * 4294967296);
  assert.deepEqual(first, [1144304738, 1416247, 958946056, 627933444]);
  const a = mulberry32(4294967295);
  const b = mulberry32(-1); // the same unsigned value
  for (let i = 0; i < 1000; i += 1) {
    const x = a();
    assert.equal(x, b());
    assert.ok(x >= 0 && x < 1 && Number.isInteger(x * 4294967296));
  }
});

test('pickInt uses exactly one draw, swaps reversed bounds, floors them', () => {
  const draws = [0.999, 0, 0.5];
  let used = 0;
  const rng = () => draws[used++];
  assert.equal(pickInt(rng, 5, 2), 5);
  assert.equal(pickInt(rng, 3, 3), 3);
  assert.equal(pickInt(rng, 1.9, 4.2), 3);
  assert.equal(used, 3);
});

test('integer conversions and clamp', () => {
  const cases = [
    [720.9, 720, 720],
    [-1.5, -1, 4294967295],
    [NaN, 0, 0],
    [2 ** 32 + 5, 5, 5],
    [2 ** 31, -(2 ** 31), 2 ** 31],
  ];
  for (const [v, i, u] of cases) assert.deepEqual([toInt(v), toU32(v)], [i, u], String(v));
  assert.equal(clamp(5, 0, 3), 3);
  assert.equal(clamp(-5, 0, 3), 0);
  assert.equal(clamp(1, 4, 2), 4, 'lo above hi gives lo');
});

test('pitch classes to MIDI notes', () => {
  const cases = [
    [-1, 4, 71],
    [0, undefined, 60],
    [11, 2, 47],
    [0, 'x', 60],
    [14, 3, 50],
    [9, 2, 45],
  ];
  for (const [pc, oct, want] of cases) assert.equal(pcToMidi(pc, oct), want, `${pc} ${oct}`);
});

test('scale degrees and chord tones', () => {
  const major = buildScaleIntervals('major');
  const minor = buildScaleIntervals('minor');
  const cases = [
    [major, 8, 12],
    [major, 0, -1],
    [major, 1, 0],
    [minor, 10, 15],
    [minor, -6, -12],
    [minor, -5, -10],
    [major, 3.9, 4],
  ];
  for (const [scale, degree, want] of cases) {
    assert.equal(scaleIntervalForDegree(scale, degree), want, `degree ${degree}`);
  }
  assert.deepEqual(chordTones(60, major, 5, false), [67, 71, 74]);
  assert.deepEqual(chordTones(60, major, 5, true), [67, 71, 74, 77]);
  assert.deepEqual(chordTones(60, __SCALE_MAP.hijaz, 1, false), [60, 64, 67], 'hijaz tonic is major');
  assert.deepEqual(chordTones(60, minor, 1, true), [60, 63, 67, 70]);
  assert.deepEqual(buildScaleIntervals('dorian'), [0, 2, 4, 5, 7, 9, 11]);
});

test('the scale of a configuration is a fresh copy', () => {
  const cases = [
    ['scale id wins over the key mode', { scaleId: 'hijaz', key: { mode: 'major' } }, [0, 1, 4, 5, 7, 8, 10]],
    ['unknown id falls back to the key mode', { scaleId: 'lydian', key: { mode: 'major' } }, [0, 2, 4, 5, 7, 9, 11]],
    ['nothing gives minor', {}, [0, 2, 3, 5, 7, 8, 10]],
    [
      'a name of the object prototype is not a scale',
      { scaleId: 'toString', key: { mode: 'major' } },
      [0, 2, 4, 5, 7, 9, 11],
    ],
  ];
  for (const [label, cfg, want] of cases) assert.deepEqual(getScaleIntervals(cfg), want, label);
  const copy = getScaleIntervals({ scaleId: 'major' });
  copy[0] = 99;
  assert.equal(getScaleIntervals({ scaleId: 'major' })[0], 0);
});

test('addNote truncates and attaches only an object vibrato', () => {
  const notes = [];
  const vib = { on: true, tailMs: 180, rateHz: 5.5, depthCents: 18 };
  addNote(notes, 720.9, 119.99, 60.7, 100.2, null);
  addNote(notes, 0, 1, 61, 90, 7);
  addNote(notes, -0.5, 2, 62, 80, vib);
  assert.deepEqual(notes, [
    { t: 720, dur: 119, note: 60, vel: 100 },
    { t: 0, dur: 1, note: 61, vel: 90 },
    { t: 0, dur: 2, note: 62, vel: 80, vib },
  ]);
  assert.equal(notes[2].vib, vib);
});

test('levels', () => {
  const cases = [
    ['simple', 'chill', 0, 0],
    ['busy', 'aggressive', 2, 2],
    ['auto', 'auto', 1, 1],
    [undefined, 'normal', 1, 1],
  ];
  for (const [complexity, energy, c, e] of cases) {
    assert.deepEqual([compLevel({ complexity }), energyLevel({ energy })], [c, e], `${complexity} ${energy}`);
  }
  assert.deepEqual([compLevel(undefined), energyLevel(null)], [1, 1]);
});

test('swing moves only the off-beat eighth', () => {
  const cases = [
    [240, 308],
    [241, 309],
    [239, 307],
    [242, 242],
    [120, 120],
    [360, 360],
    [160, 160],
    [320, 320],
    [480, 480],
    [720, 788],
    [0, 0],
  ];
  for (const [t, want] of cases) assert.equal(applySwing(t, 480, 0.85), want, `tick ${t}`);
});

test('groove variants come from the groove value and the salt, without drawing', () => {
  const salted = (salt, base) => fnv1a(`${salt}|${base}`);
  assert.equal(__grooveVariant({ grooveSeed: 12345 }, 'drums', 7), salted('drums', 12345) % 7);
  assert.equal(__grooveVariant({ grooveSeed: -1 }, 'x', 5), salted('x', 4294967295) % 5);
  assert.equal(
    __grooveVariant({ grooveSeed: '9' }, 'x', 5),
    salted('x', 0) % 5,
    'a groove value that is not a number counts as 0',
  );
  assert.equal(__grooveVariant({}, undefined, 3), salted('', 0) % 3);
  assert.equal(__grooveVariant({ grooveSeed: 1 }, 'x', 0), 0);
});

test('file-name stems', () => {
  const cases = [
    ['Blue Night.MIDI', 'Blue_Night'],
    ['Blue Night.mid.mid', 'Blue_Night_mid'],
    ['?!*', 'ai_backing'],
    [undefined, 'ai_backing'],
    ['  Café  au lait ', 'Caf_au_lait'],
    ['x'.repeat(100), 'x'.repeat(64)],
  ];
  for (const [text, want] of cases) assert.equal(sanitizeFileName(text), want, String(text));
});
