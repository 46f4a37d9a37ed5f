// The body profile of a saxophone note: eight controllers from kind, pitch, velocity and phase.
import { clamp, clamp01, roundHalfUp } from './note_names.js';

/** Profile fields in sending order with their controller and range. */
export const BODY_FIELDS = [
  ['breath', 2, 18, 102],
  ['expr', 11, 72, 127],
  ['resonance', 71, 28, 116],
  ['brightness', 74, 24, 96],
  ['attack', 73, 10, 96],
  ['release', 72, 24, 104],
  ['reverb', 91, 18, 120],
  ['chorus', 93, 0, 34],
];
const START = {
  alto: { resonance: 76, brightness: 60, breath: 42, reverb: 96, chorus: 12, expr: 108, attack: 46, release: 56 },
  tenor: { resonance: 82, brightness: 54, breath: 50, reverb: 104, chorus: 16, expr: 108, attack: 46, release: 60 },
};
const PHASE_DELTAS = {
  attack: { brightness: 7, breath: 6, resonance: -4, reverb: -6, attack: 6 },
  legato: { brightness: -6, breath: 5, resonance: 8, reverb: 6, expr: 4, attack: -14, release: 8, chorus: 1 },
  sustain: { brightness: -4, breath: -3, resonance: 5, reverb: 4, release: 3 },
};
// Each phase's changes listed once (a profile is made twice per lead note).
const PHASE_DELTA_LISTS = new Map(
  Object.entries(PHASE_DELTAS).map(([phase, deltas]) => [phase, Object.entries(deltas)]),
);

export const numOr = (x, fallback) => (typeof x === 'number' && Number.isFinite(x) ? x : fallback);

/**
 * Profiles made once per key and shared, frozen (a profile is asked for several times per lead note, and the notes of
 * a piece come back to a few pitches and velocities): `get(key, make)` answers the profile kept under the key, made
 * by `make()` the first time. A key of null is kept nowhere. Past `limit` keys the cache starts again.
 */
export function profileCache(limit = 2048) {
  const kept = new Map();
  return {
    get(key, make) {
      if (key === null) return Object.freeze(make());
      let profile = kept.get(key);
      if (profile) return profile;
      if (kept.size >= limit) kept.clear();
      profile = Object.freeze(make());
      kept.set(key, profile);
      return profile;
    },
  };
}

/** A cache key of a pitch and a velocity as the profiles clamp them, null for values between whole numbers. */
export const noteKey = (note, vel) => (Number.isInteger(note) && Number.isInteger(vel) ? note * 128 + vel : null);

const PHASES = ['attack', 'legato', 'sustain'];
const bodyProfiles = profileCache();

/** The body profile of one note (frozen: it is shared by every note of the same kind, pitch, velocity and phase). */
export function __sfMakeSaxBodyProfile(kind, midiNote, vel, phase) {
  const note = clamp(numOr(midiNote, 64), 36, 96);
  const v = clamp(numOr(vel, 92), 1, 127);
  const ph = PHASES.includes(phase) ? phase : String(phase || 'attack').toLowerCase();
  const tenor = kind === 'tenor';
  const at = noteKey(note, v);
  const key = at === null ? null : (at * 4 + (PHASES.indexOf(ph) + 1)) * 2 + (tenor ? 1 : 0);
  return bodyProfiles.get(key, () => makeBodyProfile(tenor, note, v, ph));
}

function makeBodyProfile(tenor, note, v, ph) {
  const lo = clamp01((60 - note) / 18);
  const hi = clamp01((note - 72) / 16);
  const dyn = clamp01((v - 48) / 60);
  const p = { ...(tenor ? START.tenor : START.alto) };
  p.resonance += roundHalfUp(lo * 10 + dyn * 5 - hi * 3);
  p.brightness += roundHalfUp(hi * 8 - lo * 7 + dyn * 2);
  p.breath += roundHalfUp(lo * 10 + dyn * 9 - hi * 3);
  p.reverb += roundHalfUp(lo * 7 + dyn * 3);
  p.chorus += roundHalfUp(hi * 2 + dyn * 2);
  p.expr += roundHalfUp(dyn * 8 - lo * 2);
  for (const [field, delta] of PHASE_DELTA_LISTS.get(ph) ?? []) p[field] += delta;
  const out = {};
  for (const [field, , lo2, hi2] of BODY_FIELDS) out[field] = clamp(Math.trunc(p[field]), lo2, hi2);
  return out;
}

const controlsOf = new WeakMap();

/** The profile as [controller, value] pairs in sending order (made once per profile). */
export function bodyProfileControls(profile) {
  let controls = controlsOf.get(profile);
  if (!controls) {
    controls = BODY_FIELDS.map(([field, cc]) => [cc, profile[field]]);
    controlsOf.set(profile, controls);
  }
  return controls;
}

/** Pitch-bend value for cents at a range of two semitones, centre 8192. */
export function centsToBend(cents) {
  return clamp(roundHalfUp(8192 + roundHalfUp((cents / 200) * 8192)), 0, 16383);
}

export function semitonesToBend(semis) {
  return centsToBend(clamp(semis, -1.8, 1.8) * 100);
}

export const BEND_CENTRE = 8192;
