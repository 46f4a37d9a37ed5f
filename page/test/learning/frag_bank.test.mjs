// The accompaniment fragment bank: bar signatures, what is remembered, how many bars are reused and how.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FRAG_BANK_KEY,
  applyFromBank,
  barSignature,
  readBank,
  storeFromGenerated,
} from '../../src/learning/apply/frag_bank.js';
import { MemoryStorage } from '../support/storage.mjs';

const PPQ = 480;
const BAR = 1920;
const winOf = () => ({ localStorage: new MemoryStorage() });
const ctx = (influence, now = 1000) => ({ influence, profile: { profile_id: 'p' }, now });
const cfgOf = (bars, extra = {}) => ({
  family: 'ROCK_STRAIGHT',
  preset: 'Rock_Classic',
  lengthBars: bars,
  grooveSeed: 9,
  ...extra,
});
const fourOnBeats = (bar) => [36, 38, 36, 38].map((note, i) => ({ t: bar * BAR + i * 480, dur: 480, note, vel: 100 }));
const list = (win, role, key = 'ROCK_STRAIGHT|Rock_Classic') => readBank(win).by_style[key]?.roles?.[role] ?? [];

test('signature of a bar', () => {
  assert.equal(barSignature('drums', fourOnBeats(0), BAR), 'drums|4|2|8|0,4,8,12');
  assert.equal(barSignature('drums', fourOnBeats(0).reverse(), BAR), 'drums|4|2|8|0,4,8,12', 'onsets in order');
  const many = Array.from({ length: 40 }, (_, i) => ({ t: i * 40, dur: 1, note: i }));
  assert.equal(barSignature('bass', many, BAR).split('|').slice(0, 4).join('|'), 'bass|31|15|0');
  assert.equal(barSignature('bass', many, BAR).split('|')[4].split(',').length, 24);
});

test('remembering: one entry per shape with its count, 81-note bars left out, thresholds, separate styles', async () => {
  const win = winOf();
  const same = Array.from({ length: 32 }, (_, b) => fourOnBeats(b)).flat();
  storeFromGenerated(win, 'drums', cfgOf(32), same, PPQ, ctx(0.05));
  assert.equal(win.localStorage.getItem(FRAG_BANK_KEY), null, 'influence 0.05 remembers nothing');
  storeFromGenerated(win, 'drums', cfgOf(32), same, PPQ, ctx(0.06));
  assert.deepEqual(
    list(win, 'drums').map((f) => [f.sig, f.hits, f.last_used_utc]),
    [['drums|4|2|8|0,4,8,12', 32, '']],
  );
  const crowded = Array.from({ length: 81 }, (_, i) => ({ t: BAR + i * 20, dur: 10, note: 40 + (i % 3), vel: 90 }));
  storeFromGenerated(
    win,
    'bass',
    cfgOf(3),
    [...fourOnBeats(0), ...crowded, { t: 2 * BAR, dur: 960, note: 40, vel: 90 }],
    PPQ,
    ctx(0.5),
  );
  assert.deepEqual(
    list(win, 'bass')
      .map((f) => f.n)
      .sort(),
    [1, 4],
  );
  storeFromGenerated(win, 'drums', cfgOf(1, { preset: '' }), fourOnBeats(0), PPQ, ctx(0.5));
  assert.equal(list(win, 'drums', 'ROCK_STRAIGHT|*')[0].hits, 1, 'ROCK_STRAIGHT|* keeps its own list');
  assert.equal(list(win, 'drums')[0].hits, 32);
  const varied = Array.from({ length: 60 }, (_, b) => [
    { t: b * BAR + (b % 16) * 120, dur: 100, note: 36 + (b % 2), vel: 90 },
  ]).flat();
  storeFromGenerated(win, 'chords', cfgOf(60), varied, PPQ, ctx(0.5));
  assert.equal(list(win, 'chords').length, 16, 'sixteen distinct shapes');
  await Promise.resolve(); // the bank is written once the generation's synchronous run has ended
  assert.equal(
    JSON.parse(win.localStorage.getItem(FRAG_BANK_KEY)).by_style['ROCK_STRAIGHT|Rock_Classic'].roles.drums[0].hits,
    32,
  );
  win.localStorage.setItem(FRAG_BANK_KEY, '{broken');
  storeFromGenerated(win, 'drums', cfgOf(2), [...fourOnBeats(0), ...fourOnBeats(1)], PPQ, ctx(0.5));
  assert.equal(list(win, 'drums')[0].hits, 2, 'an unreadable bank counts as empty');
});

test('the bank keeps at most 48 shapes per role, the most frequent first', () => {
  const win = winOf();
  const bars = Array.from({ length: 60 }, (_, b) => [
    { t: b * BAR, dur: 10, note: 36, vel: 90 },
    ...Array.from({ length: 1 + (b % 30) }, (__, i) => ({
      t: b * BAR + 60 * (i + 1),
      dur: 10,
      note: 36 + (b >= 30 ? 1 : 0),
      vel: 90,
    })),
  ]).flat();
  storeFromGenerated(win, 'drums', cfgOf(60), bars, PPQ, ctx(0.5));
  assert.equal(list(win, 'drums').length, 48);
});

test('reusing: at most round(bars x (0.08 + 0.22 x influence)) bars, 1 to 4; rhythm from the fragment, pitches kept', () => {
  const win = winOf();
  const fragment = [0, 240, 480, 720, 960, 1200].map((t) => ({ t, dur: 200, note: 30, vel: 50 }));
  storeFromGenerated(win, 'bass', cfgOf(1), fragment, PPQ, ctx(0.5));
  const part = Array.from({ length: 16 }, (_, b) =>
    [40, 43, 45, 47].map((note, i) => ({ t: b * BAR + i * 480, dur: 400, note, vel: 100 })),
  ).flat();
  assert.equal(applyFromBank(win, 'bass', cfgOf(16), part, PPQ, ctx(0.34)), part, 'below 0.35 nothing is reused');
  const out = applyFromBank(win, 'bass', cfgOf(16), part, PPQ, ctx(0.6, 2000));
  const changed = [];
  for (let b = 0; b < 16; b += 1) {
    const bar = out.filter((n) => Math.floor(n.t / BAR) === b);
    if (bar.length === 6) {
      changed.push(b);
      assert.deepEqual(
        bar.map((n) => n.note),
        [40, 43, 45, 47, 40, 43],
      );
      assert.deepEqual(
        bar.map((n) => n.t - b * BAR),
        [0, 240, 480, 720, 960, 1200],
      );
      assert.ok(bar.every((n) => n.vel === Math.round(0.72 * 100 + 0.28 * 50)));
    }
  }
  assert.equal(changed.length, 3);
  assert.equal(list(win, 'bass')[0].last_used_utc, '2000');
  const four = part.filter((n) => n.t < 4 * BAR);
  const small = applyFromBank(win, 'bass', cfgOf(4), four, PPQ, ctx(0.35));
  assert.equal(small.length, 4 * 4 + 2, 'a 4-bar part changes one bar');
});

test('an empty drum bar can take a fragment; an empty bass bar cannot', () => {
  const win = winOf();
  storeFromGenerated(win, 'drums', cfgOf(1), fourOnBeats(0), PPQ, ctx(0.5));
  storeFromGenerated(win, 'bass', cfgOf(1), fourOnBeats(0), PPQ, ctx(0.5));
  const sparse = [{ t: 0, dur: 100, note: 42, vel: 90 }];
  const drums = applyFromBank(win, 'drums', cfgOf(12), sparse, PPQ, ctx(1));
  assert.ok(
    drums.some((n) => n.t >= BAR),
    'a bar after the first got drums',
  );
  const bass = applyFromBank(win, 'bass', cfgOf(12), sparse, PPQ, ctx(1));
  assert.ok(bass.every((n) => n.t < BAR));
});
