// Style bindings: each target style's learned profile, merged from every folder analysed for it, and the profile
// that applies to a generator configuration.
import { isObject, readJsonObject, unixSecondsText, writeKey } from './storage.js';
import { KEYS, profileUseOn } from './settings.js';
import { canonicalizeFamilyForUi, familyEquivalents, styleBindingKey, targetStyleLabel } from './targets.js';
import { getActiveProfile, getLocalProfileById, upsertLocalProfile } from './profile_cache.js';
import { mergeMembers } from './merge.js';
import { sameSourceFolder } from './folder_token.js';

export const BINDINGS_VERSION = 'tv-midi-style-bindings-v1';

const trim = (v) => String(v ?? '').trim();
const emptyBindings = () => ({ version: BINDINGS_VERSION, bindings: {}, updated_at_utc: '' });

export function getBindingsCache(win) {
  const stored = readJsonObject(win, KEYS.bindings);
  return stored && isObject(stored.bindings) ? stored : emptyBindings();
}

/** Stores the bindings; answers whether the storage took them. */
export function saveBindingsCache(win, cache) {
  if (!cache.version) cache.version = BINDINGS_VERSION;
  cache.updated_at_utc = unixSecondsText();
  return writeKey(win, KEYS.bindings, JSON.stringify(cache));
}

export const clearAllStyleBindings = (win) => saveBindingsCache(win, emptyBindings());

export function clearStyleBinding(win, family, preset) {
  if (trim(family) === '') return false;
  const cache = getBindingsCache(win);
  const key = styleBindingKey(family, preset);
  const had = Object.hasOwn(cache.bindings, key);
  delete cache.bindings[key];
  saveBindingsCache(win, cache);
  return had;
}

const folderPart = (text) => text.replace(/[^A-Za-z0-9_-]+/g, '_');

export function mergeProfilesForStyleCumulative(members, target) {
  if (!Array.isArray(members) || members.length === 0) return null;
  if (members.length === 1) return structuredClone(members[0]);
  const family = trim(target?.family);
  const preset = trim(target?.preset) || '*';
  const { result, total } = mergeMembers(members);
  const sum = (field) =>
    members.reduce((acc, m) => acc + (typeof m?.[field] === 'number' && Number.isFinite(m[field]) ? m[field] : 0), 0);
  const own = {
    profile_id: `tvm_merge_${folderPart(family || 'style')}_${folderPart(preset)}_${unixSecondsText()}`,
    source_folder: `[merged:${family}${preset === '*' ? '' : `/${preset}`}]`,
    label: `Merged ${targetStyleLabel({ family, preset })} (${members.length} folders)`,
  };
  const added = {
    is_merged_profile: true,
    merged_profile_count: members.length,
    merged_from_profile_ids: members.map((m) => m?.profile_id).filter(Boolean),
    merged_from_folders: members.map((m) => m?.source_folder).filter(Boolean),
    merged_total_weight: total,
  };
  for (const key of Object.keys(added)) delete result[key];
  const merged = { ...result, ...own, ...added };
  for (const field of ['used_lead_tracks', 'analyzed_files', 'midi_files']) merged[field] = sum(field);
  return merged;
}

function previousMembers(win, previous) {
  if (!isObject(previous)) return [];
  const listed = Array.isArray(previous.member_profile_ids) ? previous.member_profile_ids.filter(Boolean) : [];
  if (listed.length > 0) return listed;
  const bound = previous.profile_id ? getLocalProfileById(win, previous.profile_id) : null;
  const merged = Array.isArray(bound?.merged_from_profile_ids) ? bound.merged_from_profile_ids.filter(Boolean) : [];
  if (merged.length > 0) return merged;
  return previous.profile_id ? [previous.profile_id] : [];
}

/** Adds an analysed profile (already in the page cache) to its target style's binding, merging when needed. */
export function bindProfileToStyleCumulative(win, profile, family, preset) {
  if (!profile?.profile_id) return null;
  const fam = trim(family);
  const pre = trim(preset) || '*';
  if (fam === '') return { profile, member_count: 1, merged: false };
  const cache = getBindingsCache(win);
  const key = styleBindingKey(fam, pre);
  const ids = previousMembers(win, cache.bindings[key]).filter((id) => {
    if (id === profile.profile_id) return false;
    const cached = getLocalProfileById(win, id);
    return cached && !(profile.source_folder && sameSourceFolder(cached, profile));
  });
  ids.push(profile.profile_id);
  let members = ids.map((id) => getLocalProfileById(win, id)).filter(Boolean);
  if (members.length === 0) members = [profile];
  let bound = profile;
  if (members.length >= 2) {
    bound = mergeProfilesForStyleCumulative(members, { family: fam, preset: pre });
    upsertLocalProfile(win, bound);
  }
  cache.bindings[key] = {
    profile_id: bound.profile_id,
    family: fam,
    preset: pre,
    member_profile_ids: members.map((m) => m.profile_id),
    updated_at_utc: unixSecondsText(),
  };
  saveBindingsCache(win, cache);
  return { profile: bound, member_count: members.length, merged: members.length >= 2 };
}

export function getBoundProfileIdForCfg(win, cfg) {
  const family = canonicalizeFamilyForUi(cfg?.family);
  if (family === '') return '';
  const preset = trim(cfg?.preset) || '*';
  const { bindings } = getBindingsCache(win);
  const families = familyEquivalents(family);
  const keys = [...families.map((f) => styleBindingKey(f, preset)), ...families.map((f) => styleBindingKey(f, '*'))];
  for (const key of keys) if (bindings[key]?.profile_id) return bindings[key].profile_id;
  return '';
}

/** The profile that applies to a configuration; `options` as for getLocalProfileById. */
export function getProfileForCfg(win, cfg, options) {
  if (!profileUseOn(win)) return null;
  const id = getBoundProfileIdForCfg(win, cfg);
  if (id) return getLocalProfileById(win, id, options);
  if (Object.keys(getBindingsCache(win).bindings).length > 0) return null;
  return getActiveProfile(win, options);
}
