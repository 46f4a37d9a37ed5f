// The style learning's say in the automatic mix. The player's own files tell how prominent drums, bass and chords
// were (their role01); that picks a mix scene whose shifts are scaled by the influence. The arrangement plan then
// tucks away the roles it switched off and nudges the others by their learned mix delta.
import { clamp } from './primitives.js';
import {
  accompHintsFor,
  arrangementPlanFor,
  hasProfileLearning,
  profileForCfg,
  profileInfluence01,
  profileUseOn,
  storedBindings,
  storedProfiles,
} from './style_port.js';

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const mean = (a, b) => (a + b) / 2;

// Scenes in the order they are tried; the first that fits wins, and none fitting leaves the balance as it is.
export const MIX_SCENES = Object.freeze([
  {
    name: 'full band',
    fits: (r) => Math.min(r.drums, r.bass, r.chords) >= 0.62,
    shift: { drums: 0.03, bass: 0.02, chords: 0.02, piano: -0.02 },
  },
  {
    name: 'groove',
    fits: (r) => mean(r.drums, r.bass) >= 0.6 && mean(r.drums, r.bass) >= r.chords + 0.08,
    shift: { drums: 0.06, bass: 0.03, chords: -0.04, piano: -0.03 },
  },
  {
    name: 'harmony',
    fits: (r) => r.chords >= 0.6 && r.chords >= mean(r.drums, r.bass) + 0.08,
    shift: { drums: -0.05, chords: 0.05, piano: 0.04 },
  },
  {
    name: 'sparse',
    fits: (r) => Math.max(r.drums, r.bass, r.chords) <= 0.4,
    shift: { drums: -0.06, chords: -0.03, piano: -0.02 },
  },
]);

/** The scene of the drums, bass and chords role01 values (0.5 stands for a role the files say nothing about). */
export function pickMixScene(role01) {
  return MIX_SCENES.find((scene) => scene.fits(role01)) ?? null;
}

const updatedAt = (b) => {
  const n = Number(b?.updated_at_utc);
  return Number.isFinite(n) ? n : 0;
};
const memberCount = (b) => (Array.isArray(b?.member_profile_ids) ? b.member_profile_ids.length : 0);

/**
 * The profile of the newest binding of the configuration's family when none is bound to its exact style: the
 * family's "*" binding first, then the one with more members, then the newer one; a binding whose profile has left
 * the profile cache is passed over.
 */
export function familyFallbackProfile(cfg, bindingsCache, localCache) {
  const family = String(cfg?.family ?? '').trim();
  if (!family) return null;
  const prefix = `${family}|`;
  const profiles = Array.isArray(localCache?.profiles) ? localCache.profiles : [];
  const candidates = Object.entries(bindingsCache?.bindings ?? {})
    .filter(([key, b]) => key.startsWith(prefix) && b && typeof b.profile_id === 'string' && b.profile_id !== '')
    .sort(([ka, a], [kb, b]) => {
      const star = Number(kb === `${family}|*`) - Number(ka === `${family}|*`);
      return star || memberCount(b) - memberCount(a) || updatedAt(b) - updatedAt(a);
    });
  for (const [, binding] of candidates) {
    const profile = profiles.find((p) => p?.profile_id === binding.profile_id);
    if (profile) return profile;
  }
  return null;
}

function mixProfile(cfg) {
  const own = profileForCfg(cfg);
  if (own) return own;
  if (!profileUseOn()) return null;
  return familyFallbackProfile(cfg, storedBindings(), storedProfiles());
}

function sceneFor(profile) {
  const role01 = {};
  for (const role of ['drums', 'bass', 'chords']) {
    const r = accompHintsFor(profile, role)?.role01;
    role01[role] = isNum(r) ? clamp(r, 0, 1) : 0.5;
  }
  return pickMixScene(role01);
}

const PLAN_FACTOR = { drums: 0.95, bass: 0.95, chords: 0.98, piano: 0.82, lead: 0.38 };
const userOff = (cfg, role) => cfg?.tracks?.[role] === false;

/** Moves the levels of `mix` (in place) by the learned scene and the arrangement plan; no learning, no change. */
export function applyLearnedMix(cfg, mix) {
  const add = (role, d) => {
    if (isNum(d)) mix[role] = clamp(mix[role] + d, 0, 1);
  };
  if (hasProfileLearning()) {
    const profile = mixProfile(cfg);
    const scene = profile ? sceneFor(profile) : null;
    if (scene) {
      const setting = profileInfluence01();
      const influence = isNum(setting) && setting > 0 ? clamp(setting, 0, 1) : 0.58;
      for (const [role, d] of Object.entries(scene.shift)) add(role, d * influence);
    }
  }
  const roles = arrangementPlanFor(cfg)?.roles;
  if (!roles || typeof roles !== 'object') return mix;
  for (const [role, factor] of Object.entries(PLAN_FACTOR)) {
    const rp = roles[role];
    if (!rp || typeof rp !== 'object') continue;
    if (role === 'drums' || role === 'bass' || role === 'chords') {
      if (rp.enabled === false) mix[role] = Math.min(mix[role], 0.02);
      else add(role, rp.mixDelta * factor);
    } else if (!userOff(cfg, role)) {
      add(role, rp.mixDelta * factor);
    }
  }
  return mix;
}
