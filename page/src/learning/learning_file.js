// The learning file: profiles (folder paths replaced by tokens), bindings and the panel's settings in one document,
// and its import, which replaces the page's profiles and bindings and sets the settings.
import { checkNames } from '../core/name_bound.js';
import { isObject, readKey, removeKey, unixSecondsText, writeKey } from './storage.js';
import { KEYS, getActiveProfileId, getInfluencePct, influencePctOf, profileUseOn } from './settings.js';
import { MAX_PROFILES, getLocalCache, saveLocalCache } from './profile_cache.js';
import { getBindingsCache, saveBindingsCache } from './bindings.js';
import { folderToken } from './folder_token.js';

export const EXPORT_VERSION = 'tv-midi-learning-export-v1';
export const exportFileName = () => `tovalune_midi_learning_${unixSecondsText()}.json`;

export { folderToken };

function tokenizeProfile(profile) {
  if (!isObject(profile)) return profile;
  const out = { ...profile };
  if ('source_folder' in out) out.source_folder = folderToken(out.source_folder);
  if (Array.isArray(out.merged_from_folders)) {
    out.merged_from_folders = out.merged_from_folders.map(folderToken).filter(Boolean);
  }
  return out;
}

function tokenizeCache(cache) {
  const copy = structuredClone(cache);
  copy.profiles = (Array.isArray(copy.profiles) ? copy.profiles : []).map(tokenizeProfile);
  return copy;
}

export function buildMidiLearningExportPayload(win) {
  const local = tokenizeCache(getLocalCache(win));
  const bindings = getBindingsCache(win);
  return {
    version: EXPORT_VERSION,
    exported_at_utc: unixSecondsText(),
    app: 'Tovalune',
    feature: 'midi_lead_style_analysis_v1',
    local_cache: local,
    bindings_cache: bindings,
    ui_state: {
      enabled: profileUseOn(win),
      active_profile_id: getActiveProfileId(win),
      target_family: readKey(win, KEYS.family) ?? '',
      target_preset: readKey(win, KEYS.preset) ?? '*',
      influence_pct: getInfluencePct(win),
    },
    summary: { profiles: local.profiles.length, bindings: Object.keys(bindings.bindings ?? {}).length },
  };
}

const isProfile = (p) => isObject(p) && typeof p.profile_id === 'string' && p.profile_id !== '';

const listOf = (value) => (Array.isArray(value) ? value : []);

/** The names, labels and ids a learning file brings into the panel's lists and selectors, each with what it is. */
function* importedNames(doc) {
  const cache = isObject(doc.local_cache) ? doc.local_cache : {};
  for (const profile of listOf(cache.profiles)) {
    yield ['a profile label', profile.label];
    yield ['a profile id', profile.profile_id];
    for (const id of listOf(profile.merged_from_profile_ids)) yield ['a profile id', id];
  }
  const bindings =
    isObject(doc.bindings_cache) && isObject(doc.bindings_cache.bindings) ? doc.bindings_cache.bindings : {};
  for (const [key, binding] of Object.entries(bindings)) {
    yield ['a style binding key', key];
    if (!isObject(binding)) continue;
    yield ['a profile id', binding.profile_id];
    yield ['a style family', binding.family];
    yield ['a style preset', binding.preset];
    for (const id of listOf(binding.member_profile_ids)) yield ['a profile id', id];
  }
  const ui = isObject(doc.ui_state) ? doc.ui_state : {};
  yield ['the active profile id', ui.active_profile_id];
  yield ['the target family', ui.target_family];
  yield ['the target preset', ui.target_preset];
}

/**
 * Refuses a document that is not a learning file of this version, whose profiles are not profile objects, or that
 * holds a name longer than anyone would type.
 */
function checkImport(doc) {
  if (!isObject(doc)) throw new Error('Invalid JSON file');
  if (doc.version !== EXPORT_VERSION) {
    throw new Error(
      `not a learning config of version ${EXPORT_VERSION} (version ${JSON.stringify(doc.version ?? null)})`,
    );
  }
  const cache = doc.local_cache;
  if (isObject(cache) && Array.isArray(cache.profiles) && !cache.profiles.every(isProfile)) {
    throw new Error('the learning config holds a profile that is not a style profile object');
  }
  checkNames(importedNames(doc));
}

const IMPORTED_KEYS = [KEYS.cache, KEYS.bindings, KEYS.enabled, KEYS.active, KEYS.family, KEYS.preset, KEYS.influence];

/** The error of an import that changed nothing. */
const notStored = (why) => new Error(`the learning config could not be stored (nothing was changed): ${why}`);

/**
 * Runs `writes` (each answers whether the storage took it); a refused one, or one that throws (a value that cannot
 * be copied or made a text, such as one nested too deep), puts every imported key back.
 */
function writeAllOrNothing(win, writes) {
  const before = IMPORTED_KEYS.map((key) => [key, readKey(win, key)]);
  let failure = null;
  try {
    if (!writes.every((write) => write() !== false)) failure = notStored('the storage refused a write');
  } catch (error) {
    failure = notStored(error instanceof Error ? `${error.name}: ${error.message}` : String(error));
  }
  if (!failure) return;
  for (const [key, value] of before) {
    if (value === null) removeKey(win, key);
    else writeKey(win, key, value);
  }
  throw failure;
}

function importedCache(cache) {
  const copy = tokenizeCache(cache);
  copy.profiles = copy.profiles.slice(-MAX_PROFILES);
  return copy;
}

/** Applies an imported learning document; answers the page's profile and binding counts afterwards. */
export function applyImportedMidiLearningConfig(win, doc) {
  checkImport(doc);
  const ui = isObject(doc.ui_state) ? doc.ui_state : {};
  const writes = [];
  if (isObject(doc.local_cache) && Array.isArray(doc.local_cache.profiles)) {
    writes.push(() => saveLocalCache(win, importedCache(doc.local_cache)));
  }
  if (isObject(doc.bindings_cache) && isObject(doc.bindings_cache.bindings)) {
    writes.push(() => saveBindingsCache(win, structuredClone(doc.bindings_cache)));
  }
  writes.push(() => writeKey(win, KEYS.enabled, ui.enabled === false ? '0' : '1'));
  if (typeof ui.active_profile_id === 'string' && ui.active_profile_id !== '') {
    writes.push(() => writeKey(win, KEYS.active, ui.active_profile_id));
  }
  writes.push(
    () => writeKey(win, KEYS.family, typeof ui.target_family === 'string' ? ui.target_family : ''),
    () => writeKey(win, KEYS.preset, typeof ui.target_preset === 'string' && ui.target_preset ? ui.target_preset : '*'),
    () => writeKey(win, KEYS.influence, String(influencePctOf(ui.influence_pct ?? 60))),
  );
  writeAllOrNothing(win, writes);
  return {
    profileCount: getLocalCache(win).profiles.length,
    bindCount: Object.keys(getBindingsCache(win).bindings).length,
  };
}
