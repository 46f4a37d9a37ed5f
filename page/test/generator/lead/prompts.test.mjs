import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildConfig } from '../../../src/generator/config.js';
import { fnv1a, mulberry32 } from '../../../src/generator/primitives.js';
import { applyCadence, buildProgression } from '../../../src/generator/progression.js';
import { checkLead } from './support/invariants.mjs';

const ui = {
  tracks: { drums: true, bass: true, chords: true, piano: false, lead: true },
  tracksUserSet: { drums: false },
  feel: 'auto',
  energy: 'auto',
  complexity: 'auto',
  mood: 'auto',
  difficulty: '',
};

const PROMPTS = [
  'rock 80s',
  'jazz in a minor, 12 bar blues',
  'lofi chill piano solo',
  'bebop sax solo at 220 bpm',
  'arabic hijaz',
  'romantic classical',
  'trance anthem',
  'funk solo',
  'reggae one drop',
  'drum and bass',
  'balkan cocek',
  'cinematic epic',
  'country western',
  'metal',
  'bossa nova',
  'trap',
  'no solo pop',
];

test('leads of configurations read from prompts, with the song form and progression of the generator', () => {
  for (const prompt of PROMPTS) {
    for (const [bars, seedText] of [
      [16, '1'],
      [64, '2'],
      [128, '3'],
      [8, 'fixed text'],
    ]) {
      const cfg = buildConfig(prompt, bars, seedText, ui, false);
      cfg.structureSeed = fnv1a(`structure|${cfg.seed}`);
      const progression = applyCadence(buildProgression(cfg, mulberry32(cfg.seed)));
      const notes = checkLead(cfg, progression, fnv1a(`lead|${cfg.seed}`), `${prompt} / ${bars} bars`);
      assert.ok(notes.length > 0, `${prompt} / ${bars} bars has a lead`);
    }
  }
});
