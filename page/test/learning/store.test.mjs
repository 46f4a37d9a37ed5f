// The feedback learning store: buckets after a rating set, migration of an old record, seed wrap, and what a
// configuration receives from it.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import {
  STORE_KEY,
  applyStoreToCfg,
  baseSeedFor,
  loadStore,
  recordRatings,
  resetStore,
} from '../../src/learning/store.js';

const FUNK = { family: 'FUNK', preset: 'Funk_70s', feel: 'auto' };
const withStore = (stored) => {
  const page = createPageWindow();
  if (stored !== undefined) page.local.setItem(STORE_KEY, typeof stored === 'string' ? stored : JSON.stringify(stored));
  return page;
};
const zeroSeeds = { base: 0, drums: 0, perc: 0, bass: 0, chords: 0, solo: 0, structure: 0, mix: 0 };

test('a rating set with mixed signs: counts, sums and seeds of both buckets', () => {
  const { win, local } = withStore();
  recordRatings(win, FUNK, { overall: -1, mix_balance: -1, sound_realism: 1, unknown_aspect: -1 });
  const saved = JSON.parse(local.getItem(STORE_KEY));
  for (const bucket of [saved.global, saved.styles['FUNK|Funk_70s|auto']]) {
    assert.equal(bucket.n, 1);
    assert.deepEqual(bucket.sum, { overall: -1, mix_balance: -1, sound_realism: 1 });
    assert.deepEqual(bucket.seeds, { ...zeroSeeds, base: 1, mix: 1 });
  }
  assert.equal(saved.v, 2);
  assert.equal(typeof saved.updated, 'number');
  const cfg = applyStoreToCfg(win, { ...FUNK });
  assert.equal(cfg.__tvLearnKey, 'FUNK|Funk_70s|auto');
  assert.equal(cfg.__tvLearnCount, 1);
  assert.equal(cfg.__tvLearn.overall, -1);
  assert.equal(cfg.__tvLearn.drums_pattern, 0);
  assert.equal(Object.keys(cfg.__tvLearn).length, 14);
});

test('two thumbs-down on aspects of one seed advance it twice; the means are over all saved sets', () => {
  const { win } = withStore();
  recordRatings(win, FUNK, { drums_groove: -1, drums_pattern: -1 });
  for (let i = 0; i < 3; i += 1) recordRatings(win, FUNK, { overall: 1 });
  const cfg = applyStoreToCfg(win, { ...FUNK });
  assert.equal(cfg.__tvTuneSeeds.drums, 2);
  assert.equal(cfg.__tvLearnCount, 4);
  assert.equal(cfg.__tvLearn.overall, 0.75);
  assert.equal(cfg.__tvLearn.drums_groove, -0.25);
});

test('a version 1 record is migrated when loaded and written only by the next save', () => {
  const old = { global: { n: 3, sum: { drums: 2, realism: -1, lead: 1, bass: -2 } }, styles: { 'ROCK|x': { n: 1 } } };
  const { win, local } = withStore(old);
  const store = loadStore(win);
  assert.equal(store.v, 2);
  assert.deepEqual(store.global.sum, {
    drums: 2,
    realism: -1,
    lead: 1,
    bass: -2,
    drums_groove: 2,
    drums_pattern: 2,
    perc_layer: 2,
    bass_pattern: -2,
    solo_phrasing: 1,
    solo_spaces: 1,
    sound_realism: -1,
  });
  assert.deepEqual(store.global.seeds, zeroSeeds);
  assert.deepEqual(store.styles['ROCK|x'], { n: 1, sum: {}, seeds: zeroSeeds });
  assert.deepEqual(JSON.parse(local.getItem(STORE_KEY)), old);
});

test('a seed at the top of 32 bits wraps to 0', () => {
  const full = {
    v: 2,
    global: { n: 0, sum: {}, seeds: { ...zeroSeeds, base: 4294967295, mix: 4294967295 } },
    styles: {},
  };
  const { win } = withStore(full);
  recordRatings(win, { family: 'X' }, { sound_realism: -1, overall: -1 });
  const store = loadStore(win);
  assert.equal(store.global.seeds.base, 0);
  assert.equal(store.global.seeds.mix, 0);
  assert.equal(store.styles['X|DEFAULT'].seeds.base, 1);
});

test('a style bucket with n 0 gives zero means but its own seeds; the automatic seed reads it', () => {
  const { win } = withStore({
    v: 2,
    global: { n: 1, sum: { overall: -1 }, seeds: { ...zeroSeeds, base: 3 } },
    styles: { 'FUNK|Funk_70s|auto': { n: 0, sum: {}, seeds: { ...zeroSeeds, base: 2 } } },
  });
  const cfg = applyStoreToCfg(win, { ...FUNK });
  assert.equal(cfg.__tvLearnCount, 0);
  assert.ok(Object.values(cfg.__tvLearn).every((v) => v === 0));
  assert.equal(cfg.__tvTuneSeeds.base, 2);
  assert.equal(baseSeedFor(win, 'FUNK|Funk_70s|auto'), 2);
  assert.equal(baseSeedFor(win, 'JAZZ|none'), 3);
});

test('unreadable or reset stores start fresh and write nothing until a save', async (t) => {
  for (const [name, stored] of [
    ['not JSON', '{oops'],
    ['an array', '[1,2]'],
    ['a number', '7'],
  ]) {
    await t.test(name, () => {
      const { win, local } = withStore(stored);
      const cfg = applyStoreToCfg(win, { family: '', preset: '  ', feel: 'auto' });
      assert.equal(cfg.__tvLearnKey, 'UNKNOWN|DEFAULT|auto');
      assert.equal(cfg.__tvLearnCount, 0);
      assert.deepEqual(cfg.__tvTuneSeeds, zeroSeeds);
      assert.equal(local.getItem(STORE_KEY), stored);
    });
  }
  await t.test('after a reset', () => {
    const { win, local } = withStore();
    recordRatings(win, FUNK, { overall: -1 });
    resetStore(win);
    assert.equal(local.getItem(STORE_KEY), null);
    const cfg = applyStoreToCfg(win, { ...FUNK });
    assert.equal(cfg.__tvLearnCount, 0);
    assert.equal(cfg.__tvTuneSeeds.base, 0);
    assert.equal(local.getItem(STORE_KEY), null);
  });
});
