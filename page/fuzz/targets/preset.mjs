// The fingering preset file: its text as JSON, the document it holds, and the chart snapshot in it. A text that is
// not JSON is refused by JSON.parse; everything else answers a document or null, never an error.
import { instrumentFixture } from '../../../tools/artwork/instrument_fixture.mjs';
import { BUILTIN_CHART } from '../../src/fingering/builtin_chart.js';
import { snapshotResult } from '../../src/fingering/snapshot_check.js';
import { importedPreset, presetDocument, presetFileName } from '../../src/fingering/preset_format.js';
import { jsonOr } from '../check.mjs';
import { mutatedJson } from '../json_mutation.mjs';

const PNG = `data:image/png;base64,${Buffer.from(instrumentFixture().png).toString('base64')}`;

function seedDocument() {
  const regions = BUILTIN_CHART.regions.map((r) => ({ ...r, maskDataUrl: PNG }));
  const instrument = { version: 1, W: 343, H: 1040, backgroundDataUrl: PNG, gifDataUrl: null, regions };
  return presetDocument('Alto', instrument, { E4: [0, 5], 'C#5': [3] }, 0);
}

const PATHS = [
  [],
  ['kind'],
  ['meta'],
  ['meta', 'name'],
  ['instrument'],
  ['instrument', 'W'],
  ['instrument', 'H'],
  ['instrument', 'regions'],
  ['instrument', 'regions', 0],
  ['instrument', 'regions', 0, 'bbox'],
  ['instrument', 'backgroundDataUrl'],
  ['instrument', 'gifDataUrl'],
  ['bindings'],
  ['bindings', 'E4'],
];

export async function makeTarget(fc) {
  const seed = seedDocument();
  return {
    seeds: [
      { text: JSON.stringify(seed), fileName: 'Alto.tovalune-fingering-preset.json' },
      { text: JSON.stringify({ instrument: seed.instrument, bindings: {} }), fileName: 'x.json' },
    ],
    arbitrary: fc.record({
      text: fc.oneof(mutatedJson(fc, seed, PATHS), fc.json(), fc.string()),
      fileName: fc.oneof(fc.constant('p.tovalune-fingering-preset.json'), fc.string()),
    }),
    own: jsonOr(),
    parse({ text, fileName }) {
      const doc = importedPreset(JSON.parse(text), fileName);
      if (!doc) return;
      presetFileName(doc.meta.name);
      snapshotResult(doc.instrument, 1500);
    },
  };
}
