import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { KIT, PERC } from '../../src/generator/data/drum_kit.js';
import { buildDrums } from '../../src/generator/drums.js';
import { builderFor, callBuilder } from '../../src/generator/hooks.js';
import { fnv1a, mulberry32 } from '../../src/generator/primitives.js';
import { BUILDERS, FAMILY_CODES, partDigests, progressionOf, songConfig, styles } from './support/songs.mjs';

const DRUM_KEYS = new Set([...Object.values(KIT), ...Object.values(PERC)]);
const RANGES = { drums: [35, 81], bass: [12, 70], chords: [24, 108], pianoComp: [60, 110], pianoSolo: [36, 96] };

test('every part of every style over many seeds: notes in range and on the bar grid, positive lengths', () => {
  for (const [family, preset] of styles()) {
    for (let seed = 0; seed < 6; seed += 1) {
      const cfg = songConfig(family, preset, seed);
      const prog = progressionOf(cfg);
      const end = cfg.lengthBars * 1920;
      for (const [name, build] of Object.entries(BUILDERS)) {
        const [lo, hi] = RANGES[name];
        // the solo's right hand may start up to 8 ticks late, also in the last slot of the song
        const last = name === 'pianoSolo' ? end + 8 : end;
        for (const n of build({ ...cfg }, prog)) {
          const where = `${family}/${preset} seed ${seed} ${name}: ${JSON.stringify(n)}`;
          assert.ok(
            Number.isInteger(n.t) && Number.isInteger(n.dur) && Number.isInteger(n.note) && Number.isInteger(n.vel),
            where,
          );
          assert.ok(
            n.t >= 0 && n.t < last && n.dur >= 1 && n.note >= lo && n.note <= hi && n.vel >= 1 && n.vel <= 128,
            where,
          );
          if (name === 'drums') assert.ok(DRUM_KEYS.has(n.note), where);
          else assert.ok(n.vel <= 127, where);
        }
      }
    }
  }
});

test('the same configuration and generators give the same parts; the builders leave the configuration unchanged', () => {
  for (const family of FAMILY_CODES) {
    const cfg = songConfig(family, family, 5);
    const before = JSON.stringify(cfg);
    assert.deepEqual(partDigests(cfg), partDigests(songConfig(family, family, 5)), family);
    assert.equal(JSON.stringify(cfg), before, family);
  }
});

// The order of draws is part of each builder: a change in it changes every song. These hashes pin the parts of one
// song per family; a deliberate change of a builder updates fixtures/part_digests.json.
test('pinned parts per family', () => {
  const pinned = JSON.parse(readFileSync(new URL('./fixtures/part_digests.json', import.meta.url), 'utf8'));
  const changed = [];
  for (const family of FAMILY_CODES) {
    const now = partDigests(songConfig(family, family, 11));
    for (const [part, digest] of Object.entries(now)) {
      if (pinned[family]?.[part] !== digest) changed.push(`${family} ${part}`);
    }
  }
  assert.deepEqual(changed, []);
});

test('the hook table reaches the drum, bass and chord builders, bit-identical to calling them directly', () => {
  assert.equal(builderFor('drums'), buildDrums);
  const cfg = songConfig('FUNK', 'FUNK', 3);
  const prog = progressionOf(cfg);
  assert.deepEqual(
    callBuilder('drums', { ...cfg }, mulberry32(fnv1a(`drums|${cfg.seed}`)), 480),
    BUILDERS.drums({ ...cfg }, prog),
  );
  for (const role of ['bass', 'chords']) {
    const viaHook = callBuilder(role, { ...cfg }, mulberry32(fnv1a(`${role}|${cfg.seed}`)), 480, prog);
    assert.deepEqual(viaHook, BUILDERS[role]({ ...cfg }, prog), role);
  }
});
