// The user-data document: its text as JSON, applied to a page window's storage. A text that is not JSON, or JSON
// that is not an object, is refused with the parser's own errors.
import { createPageWindow } from '../../test/support/page_window.mjs';
import { applyUserDataDocument } from '../../src/boot/user_data/document.js';
import { deliberate, jsonOr } from '../check.mjs';
import { mutatedJson } from '../json_mutation.mjs';

const SEED = {
  kind: 'tovalune-user-data',
  version: 1,
  settings: { carnettoTheme: 'dark', carnettoLang: 'fr', tvSaxKey: 'tenor', zoom: '80' },
  recents: [
    { name: 'Blue', b64: 'TVRoZA==', hash: 'fnv32:0badcafe:len:4', len: 4, ts: 9, kind: 'import', idbKey: 'k1' },
  ],
  favorites: [{ name: 'Blue', idbKey: 'k1', b64: '' }],
  favoritesMeta: { groups: [{ name: 'Jazz', keys: ['k1'] }] },
  aiLearning: { version: 1 },
};

const PATHS = [
  [],
  ['kind'],
  ['version'],
  ['settings'],
  ['settings', 'carnettoTheme'],
  ['recents'],
  ['recents', 0],
  ['recents', 0, 'b64'],
  ['recents', 0, 'idbKey'],
  ['favorites'],
  ['favorites', 0],
  ['favoritesMeta'],
  ['aiLearning'],
];

export async function makeTarget(fc) {
  const { win, local } = createPageWindow();
  return {
    seeds: [JSON.stringify(SEED), '{}'],
    arbitrary: fc.oneof(mutatedJson(fc, SEED, PATHS), fc.json(), fc.string()),
    own: jsonOr(deliberate),
    async parse(text) {
      local.clear();
      await applyUserDataDocument(win, JSON.parse(text));
    },
  };
}
