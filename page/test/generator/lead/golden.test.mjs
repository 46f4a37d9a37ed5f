import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { buildLead } from '../../../src/generator/lead/build.js';
import { mulberry32 } from '../../../src/generator/primitives.js';
import { baseConfig } from './support/state.mjs';
import { songPlan } from './support/configs.mjs';

// The leads of a few configurations, frozen: any change of a draw or a rule changes them and needs a reason.
// After such a deliberate change: TV_UPDATE_GOLDEN=1 node --test page/test/generator/lead/golden.test.mjs
const FIXTURE = new URL('./fixtures/golden_leads.json', import.meta.url);

const progression = (loop, bars) => Array.from({ length: bars }, (_, b) => loop[b % loop.length]);
const CASES = {
  'pop verse-chorus': [baseConfig({ structure: 'verse-chorus', lengthBars: 16, seed: 101, bpm: 112 }), [1, 5, 6, 4]],
  'jazz swing 12-bar solo': [
    baseConfig({
      family: 'JAZZ_SWING',
      preset: 'Jazz_Bebop',
      norm: 'bebop solo',
      seed: 202,
      bpm: 176,
      structure: '12-bar',
      lengthBars: 12,
      feel: 'swing',
      energy: 'aggressive',
      complexity: 'busy',
    }),
    [1, 1, 1, 1, 4, 4, 1, 1, 5, 4, 1, 5],
  ],
  'rock song with a solo section': [
    baseConfig({
      family: 'ROCK_STRAIGHT',
      preset: 'Arena_Rock_80s',
      norm: 'arena rock 80s',
      seed: 303,
      bpm: 138,
      key: { pc: 9, mode: 'minor', name: 'Am' },
      scaleId: 'minor',
      structure: 'song',
      lengthBars: 36,
      _songPlan: songPlan(36, 303, 8),
    }),
    [1, 6, 3, 7],
  ],
  'classical aaba': [
    baseConfig({
      family: 'CLASSICAL',
      preset: 'Classical_Romantic',
      norm: 'romantic classical',
      seed: 404,
      bpm: 84,
      structure: 'aaba',
      lengthBars: 16,
      energy: 'chill',
      complexity: 'simple',
    }),
    [1, 6, 4, 5],
  ],
  'arabic hijaz': [
    baseConfig({
      family: 'WORLD_ARABIC',
      preset: 'Arabic_Maqsoum',
      norm: 'arabic hijaz',
      seed: 505,
      bpm: 96,
      key: { pc: 2, mode: 'minor', name: 'Dm' },
      scaleId: 'hijaz',
      lengthBars: 8,
    }),
    [1, 7, 6, 7],
  ],
  'lofi with a lead solo': [
    baseConfig({
      family: 'LOFI',
      preset: 'LOFI',
      norm: 'lofi chill',
      seed: 606,
      bpm: 78,
      energy: 'chill',
      soloTarget: 'lead',
      lengthBars: 8,
      structure: 'verse-chorus',
    }),
    [1, 4, 6, 5],
  ],
};

function leadOf([cfg, loop]) {
  const c = structuredClone(cfg);
  return buildLead(c, mulberry32(c.seed ^ 0x1ead), 480, progression(loop, c.lengthBars)).map(
    ({ t, dur, note, vel, vib }) =>
      vib ? [t, dur, note, vel, vib.tailMs, vib.rateHz, vib.depthCents] : [t, dur, note, vel],
  );
}

test('golden leads', () => {
  const got = Object.fromEntries(Object.entries(CASES).map(([name, c]) => [name, leadOf(c)]));
  if (process.env.TV_UPDATE_GOLDEN === '1') {
    writeFileSync(FIXTURE, `${JSON.stringify(got, null, 0).replace(/\],\[/g, '],\n[')}\n`);
  }
  const want = JSON.parse(readFileSync(FIXTURE, 'utf8'));
  for (const name of Object.keys(CASES)) assert.deepEqual(got[name], want[name], name);
});
