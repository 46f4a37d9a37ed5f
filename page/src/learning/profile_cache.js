// The page's own copy of the style profiles: every analysed, merged or imported profile, at most 24, the oldest
// first; the profile added last is the latest and (through the add rule) the active one.
import { hostInvoke } from '../boot/host.js';
import { deepFreeze, isObject, readJsonObject, readKey, unixSecondsText, writeKey } from './storage.js';
import { KEYS, getActiveProfileId, profileUseOn, setActiveProfileId } from './settings.js';
import { sameSourceFolder } from './folder_token.js';

export const CACHE_VERSION = 'tv-midi-style-cache-v1';
export const MAX_PROFILES = 24;

export const emptyCache = () => ({ version: CACHE_VERSION, profiles: [], latest_profile_id: null, updated_at_utc: '' });

export function getLocalCache(win) {
  const stored = readJsonObject(win, KEYS.cache);
  return stored && Array.isArray(stored.profiles) ? stored : emptyCache();
}

// The cache as last parsed for reading, with its stored text: the generator looks its profile up for every song, and
// the same text is not parsed again. That parse is frozen, since every reader gets the same objects.
let shared = { raw: undefined, cache: null };

function sharedCache(win) {
  const raw = readKey(win, KEYS.cache);
  if (raw !== shared.raw) shared = { raw, cache: deepFreeze(getLocalCache(win)) };
  return shared.cache;
}

const cacheFor = (win, options) => (options?.shared ? sharedCache(win) : getLocalCache(win));

/** Stores a cache that has a `profiles` array; answers whether the storage took it. */
export function saveLocalCache(win, cache) {
  if (!isObject(cache) || !Array.isArray(cache.profiles)) return false;
  if (!cache.version) cache.version = CACHE_VERSION;
  cache.updated_at_utc = unixSecondsText();
  return writeKey(win, KEYS.cache, JSON.stringify(cache));
}

/** Replaces the profile of the same id or folder in place, else appends; keeps the last 24. */
function placeProfile(cache, profile) {
  const at = cache.profiles.findIndex((p) => p?.profile_id === profile.profile_id || sameSourceFolder(p, profile));
  if (at >= 0) cache.profiles[at] = profile;
  else cache.profiles.push(profile);
  if (cache.profiles.length > MAX_PROFILES) cache.profiles = cache.profiles.slice(-MAX_PROFILES);
}

export function upsertLocalProfile(win, profile) {
  if (!isObject(profile) || !profile.profile_id) return;
  const cache = getLocalCache(win);
  placeProfile(cache, profile);
  cache.latest_profile_id = profile.profile_id;
  saveLocalCache(win, cache);
  setActiveProfileId(win, profile.profile_id);
}

/** A stored profile by id: a fresh copy, or with `{ shared: true }` the frozen one every such reader shares. */
export function getLocalProfileById(win, id, options) {
  if (!id) return null;
  return cacheFor(win, options).profiles.find((p) => p?.profile_id === id) ?? null;
}

export function getActiveProfile(win, options) {
  if (!profileUseOn(win)) return null;
  const id = getActiveProfileId(win) || cacheFor(win, options).latest_profile_id;
  return id ? getLocalProfileById(win, id, options) : null;
}

/** Takes in the backend's cache file once: its profiles join the page's (never removing the page's own ones). */
export async function pullBackendCache(win) {
  let answer;
  try {
    answer = await hostInvoke(win, 'tv_get_midi_style_profiles_cache', {});
  } catch {
    /* no host or no cache: the page keeps its own copy */
    return false;
  }
  if (!isObject(answer) || !Array.isArray(answer.profiles)) return false;
  const cache = getLocalCache(win);
  for (const profile of answer.profiles) if (isObject(profile) && profile.profile_id) placeProfile(cache, profile);
  if (answer.latest_profile_id) cache.latest_profile_id = answer.latest_profile_id;
  saveLocalCache(win, cache);
  if (answer.latest_profile_id && !getActiveProfileId(win)) setActiveProfileId(win, answer.latest_profile_id);
  return true;
}
