// The learning file: its text as JSON, applied to a page window (profiles, bindings, settings). A text that is not
// JSON, or JSON that is not an object, is refused with the parser's own errors.
import { createPageWindow } from '../../test/support/page_window.mjs';
import { bindProfileToStyleCumulative } from '../../src/learning/bindings.js';
import { applyImportedMidiLearningConfig, buildMidiLearningExportPayload } from '../../src/learning/learning_file.js';
import { upsertLocalProfile } from '../../src/learning/profile_cache.js';
import { deliberate, jsonOr } from '../check.mjs';
import { mutatedJson } from '../json_mutation.mjs';

function seedDocument() {
  const { win } = createPageWindow();
  const funk = { profile_id: 'f1', source_folder: '/music/funk', label: 'Funk', used_lead_tracks: 2 };
  upsertLocalProfile(win, funk);
  upsertLocalProfile(win, { profile_id: 'j1', source_folder: 'C:\\Music\\Jazz', label: 'Jazz', used_lead_tracks: 1 });
  bindProfileToStyleCumulative(win, funk, 'FUNK', '*');
  return JSON.parse(JSON.stringify(buildMidiLearningExportPayload(win)));
}

const PATHS = [
  [],
  ['local_cache'],
  ['local_cache', 'profiles'],
  ['local_cache', 'profiles', 0],
  ['local_cache', 'profiles', 0, 'source_folder'],
  ['local_cache', 'profiles', 0, 'profile_id'],
  ['local_cache', 'latest_profile_id'],
  ['bindings_cache'],
  ['bindings_cache', 'bindings'],
  ['bindings_cache', 'bindings', 'FUNK|*'],
  ['ui_state'],
  ['ui_state', 'influence_pct'],
  ['ui_state', 'active_profile_id'],
  ['ui_state', 'target_family'],
  ['ui_state', 'target_preset'],
  ['ui_state', 'enabled'],
];

export async function makeTarget(fc) {
  const seed = seedDocument();
  const { win, local } = createPageWindow();
  return {
    seeds: [JSON.stringify(seed), '{}', '[]'],
    arbitrary: fc.oneof(mutatedJson(fc, seed, PATHS), fc.json(), fc.string()),
    own: jsonOr(deliberate),
    parse(text) {
      local.clear();
      applyImportedMidiLearningConfig(win, JSON.parse(text));
    },
  };
}
