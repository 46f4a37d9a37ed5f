// The style learning's stored settings: profile use, influence, the panel's target style and the active profile.
import { byId } from '../core/dom.js';
import { readKey, removeKey, writeKey } from './storage.js';
import { canonicalizeFamilyForUi } from './targets.js';

export const KEYS = Object.freeze({
  enabled: 'tv_midi_style_profile_enabled_v1',
  influence: 'tv_midi_style_profile_influence_pct_v1',
  family: 'tv_midi_style_target_family_v1',
  preset: 'tv_midi_style_target_preset_v1',
  active: 'tv_midi_style_active_profile_v1',
  cache: 'tv_midi_style_profiles_cache_v1',
  bindings: 'tv_midi_style_profile_bindings_v1',
  index: 'tv_midi_library_index_v1',
  batch: 'tv_midi_library_batch_recent_v1',
});

export const DEFAULT_INFLUENCE = 60;

export const profileUseOn = (win) => readKey(win, KEYS.enabled) !== '0';
export const setProfileUse = (win, on) => writeKey(win, KEYS.enabled, on ? '1' : '0');

/** Leading blanks, an optional sign and the leading digits, as an integer; NaN when there are no digits. */
export function parseLeadingInt(text) {
  const m = /^\s*([+-]?\d+)/.exec(String(text));
  return m ? Number.parseInt(m[1], 10) : Number.NaN;
}

export function getInfluencePct(win) {
  const v = parseLeadingInt(readKey(win, KEYS.influence) ?? String(DEFAULT_INFLUENCE));
  return Number.isNaN(v) ? DEFAULT_INFLUENCE : Math.min(100, Math.max(0, v));
}

/** The influence a setter stores for `value`: 60 when none is given, 0 when it does not parse, within 0..100. */
export function influencePctOf(value) {
  if (value === undefined || value === null) return DEFAULT_INFLUENCE;
  // a list or an object (only a hand-made file holds one) does not parse
  const v = typeof value === 'object' ? Number.NaN : parseLeadingInt(value);
  return Number.isNaN(v) ? 0 : Math.min(100, Math.max(0, v));
}

export function setInfluencePct(win, value) {
  const pct = influencePctOf(value);
  writeKey(win, KEYS.influence, String(pct));
  return pct;
}

export const getActiveProfileId = (win) => readKey(win, KEYS.active) ?? '';
export function setActiveProfileId(win, id) {
  if (id) writeKey(win, KEYS.active, id);
  else removeKey(win, KEYS.active);
}

/** The panel's target style: its selectors when they hold a value, else the stored one; Jazz counted as one. */
export function getUiTargetStyle(win) {
  const famSel = byId(win, 'tvMidiTargetFamilySelect')?.value;
  const preSel = byId(win, 'tvMidiTargetPresetSelect')?.value;
  let family = canonicalizeFamilyForUi(famSel || readKey(win, KEYS.family) || '');
  if (family === '__ALL__') family = '';
  const preset = String(preSel || readKey(win, KEYS.preset) || '*').trim() || '*';
  return { family, preset };
}

export function setUiTarget(win, family, preset) {
  writeKey(win, KEYS.family, family ?? '');
  writeKey(win, KEYS.preset, preset || '*');
}
