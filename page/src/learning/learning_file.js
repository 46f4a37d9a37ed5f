// The learning file: profiles (folder paths replaced by tokens), bindings and the panel's settings in one document,
// and its import, which replaces the page's profiles and bindings and sets the settings.
import { fnv1a } from '../generator/primitives.js';
import { isObject, readKey, unixSecondsText, writeKey } from './storage.js';
import {
  KEYS,
  getActiveProfileId,
  getInfluencePct,
  profileUseOn,
  setActiveProfileId,
  setInfluencePct,
  setProfileUse,
} from './settings.js';
import { getLocalCache, saveLocalCache } from './profile_cache.js';
import { getBindingsCache, saveBindingsCache } from './bindings.js';

export const EXPORT_VERSION = 'tv-midi-learning-export-v1';
export const exportFileName = () => `tovalune_midi_learning_${unixSecondsText()}.json`;

const TOKEN = /^\[folder:[0-9a-f]+\]$/;

/** A folder path's token: "[folder:<fnv1a hex>]"; empty stays empty and a token stays as it is. */
export function folderToken(text) {
  const t = String(text ?? '').trim();
  if (t === '' || TOKEN.test(t)) return t;
  return `[folder:${fnv1a(t).toString(16)}]`;
}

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

/** Applies an imported learning document; answers the page's profile and binding counts afterwards. */
export function applyImportedMidiLearningConfig(win, doc) {
  if (!isObject(doc)) throw new Error('Invalid JSON file');
  if (isObject(doc.local_cache) && Array.isArray(doc.local_cache.profiles)) {
    saveLocalCache(win, tokenizeCache(doc.local_cache));
  }
  if (isObject(doc.bindings_cache) && isObject(doc.bindings_cache.bindings)) {
    saveBindingsCache(win, structuredClone(doc.bindings_cache));
  }
  const ui = isObject(doc.ui_state) ? doc.ui_state : {};
  setProfileUse(win, ui.enabled !== false);
  if (typeof ui.active_profile_id === 'string' && ui.active_profile_id !== '') {
    setActiveProfileId(win, ui.active_profile_id);
  }
  writeKey(win, KEYS.family, typeof ui.target_family === 'string' ? ui.target_family : '');
  writeKey(win, KEYS.preset, typeof ui.target_preset === 'string' && ui.target_preset ? ui.target_preset : '*');
  setInfluencePct(win, ui.influence_pct ?? 60);
  return {
    profileCount: getLocalCache(win).profiles.length,
    bindCount: Object.keys(getBindingsCache(win).bindings).length,
  };
}
