// The packs written beside the program: each program parses into regions whose samples are files of its pack and
// are PCM WAV files with their chunks in place.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { packFiles } from '../../../tools/sfz_packs/make_packs.mjs';
import { newParseState, parseFile } from '../../src/sfz/parser.js';
import { buildPatch, pickRegion } from '../../src/sfz/regions.js';
import { PACKS } from '../../src/sfz/sources.js';

const files = packFiles();

for (const [kind, { base, fixedProg }] of Object.entries(PACKS)) {
  test(`the ${kind} pack's program covers its notes with samples of the pack`, async () => {
    const folder = base.replace(/^assets\//, '');
    const state = newParseState();
    await parseFile(async (rel) => files[`${folder}/${rel}`]?.toString(), fixedProg, state);
    const regions = buildPatch(state.regions);
    assert.ok(regions.length > 0);
    for (const r of regions) {
      const wav = files[`${folder}/${r.sampleRel}`];
      assert.ok(wav, `${r.sampleRel} is in the pack`);
      assert.deepEqual(
        [0, 8, 12, 36].map((at) => wav.toString('latin1', at, at + 4)),
        ['RIFF', 'WAVE', 'fmt ', 'data'],
      );
      assert.equal(wav.readUInt32LE(40), wav.length - 44, `${r.sampleRel} data size`);
      assert.equal(wav.readUInt32LE(4), wav.length - 8, `${r.sampleRel} RIFF size`);
    }
    const notes = { sax: [49, 60, 72, 84], bass: [28, 40, 55], drums: [36, 38, 42] }[kind];
    for (const note of notes) {
      for (const vel of [30, 110]) assert.ok(pickRegion({ regions }, note, vel), `${note}/${vel}`);
    }
  });
}
