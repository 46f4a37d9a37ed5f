// What a profile's arrangement statistics say about one generator role: presence, prominence, mix level, rank.
import { fnv1a } from '../../generator/primitives.js';
import { deepFreeze } from '../storage.js';
import { clamp, clamp01, isNum } from './notes.js';

export const GENERATOR_ROLES = Object.freeze(['drums', 'bass', 'chords', 'piano', 'lead']);
export const HARMONIC_ROLES = Object.freeze([
  'chords_comp',
  'guitar',
  'pad',
  'strings',
  'brass',
  'synth_arpeggio',
  'choir_voice',
]);
export const ROLE_ALIASES = Object.freeze({
  drums: ['drums'],
  bass: ['bass'],
  chords: ['chords_comp', 'guitar', 'piano_keys', 'pad', 'strings', 'brass', 'synth_arpeggio', 'choir_voice'],
  piano: ['piano_keys'],
  lead: ['lead'],
});

const STATS = [
  ['avgVelocity', 'role_velocity_stats', 'avg_velocity'],
  ['importanceMean', 'role_importance_stats', 'mean'],
  ['activityMean', 'role_activity_stats', 'mean'],
  ['densityMean', 'role_density_stats', 'mean'],
  ['durationMean', 'role_note_duration_stats', 'mean'],
  ['longShortMean', 'role_long_short_ratio_stats', 'mean'],
  ['polyphonyMean', 'role_polyphony_stats', 'mean'],
  ['cc7Mean', 'role_cc7_stats', 'mean'],
  ['cc11Mean', 'role_cc11_stats', 'mean'],
  ['panMean', 'role_pan_stats', 'mean'],
];

const entryWeight = (e) =>
  Math.max(0.001, e?.files_present > 0 ? e.files_present : e?.present_ratio > 0 ? e.present_ratio : 0);

function combine(mix, table, field, aliases) {
  let sum = 0;
  let weights = 0;
  let present = 0;
  let used = false;
  for (const alias of aliases) {
    const e = mix?.[table]?.[alias];
    if (!e || !isNum(e[field])) continue;
    const w = entryWeight(e);
    sum += w * e[field];
    weights += w;
    present = Math.max(present, clamp01(e.present_ratio));
    used = true;
  }
  return used ? { value: sum / weights, present } : null;
}

function rankOf(mix, aliases) {
  let w = 0;
  const acc = { principal_ratio: 0, support_ratio: 0, texture_ratio: 0 };
  for (const alias of aliases) {
    const r = mix?.role_rank_stats?.[alias];
    if (!r || typeof r !== 'object') continue;
    const imp = mix?.role_importance_stats?.[alias];
    const weight = Math.max(
      0.001,
      imp?.files_present > 0 ? imp.files_present : imp?.present_ratio > 0 ? imp.present_ratio : 0.5,
    );
    for (const k of Object.keys(acc)) acc[k] += weight * clamp01(r[k]);
    w += weight;
  }
  if (w === 0) return null;
  const p = acc.principal_ratio / w;
  const s = acc.support_ratio / w;
  const t = acc.texture_ratio / w;
  let label = 'support';
  if (p >= s && p >= t) label = 'principal';
  else if (t >= p && t >= s) label = 'texture';
  return { principal_ratio: p, support_ratio: s, texture_ratio: t, label };
}

const maxRatio = (mix, key, aliases) =>
  clamp01(Math.max(0, ...aliases.map((a) => (isNum(mix?.[key]?.[a]) ? mix[key][a] : 0))));

function weighted(terms) {
  const present = terms.filter(([v]) => v !== null);
  const w = present.reduce((s, [, wt]) => s + wt, 0);
  return clamp01(present.reduce((s, [v, wt]) => s + v * wt, 0) / w);
}

export const profileKey = (p) => p?.profile_id || p?.label || p?.source_folder || 'profile';

// A frozen profile (the shared parse of the stored ones) cannot change: its role statistics are worked out once and
// kept with it, frozen too since every caller then gets the same object.
const frozenMetas = new WeakMap();

/** The arrangement statistics of a generator role, or null when the profile says nothing about it. */
export function deriveArrangementRoleMeta(profile, role) {
  if (profile === null || typeof profile !== 'object' || !Object.isFrozen(profile)) return roleMeta(profile, role);
  let metas = frozenMetas.get(profile);
  if (!metas) {
    metas = new Map();
    frozenMetas.set(profile, metas);
  }
  if (!metas.has(role)) metas.set(role, deepFreeze(roleMeta(profile, role)));
  return metas.get(role);
}

function roleMeta(profile, role) {
  const mix = profile?.arrangement_mix_v1;
  if (!mix || typeof mix !== 'object') return null;
  const aliases = ROLE_ALIASES[role] ?? [role];
  const stats = Object.fromEntries(STATS.map(([name, table, field]) => [name, combine(mix, table, field, aliases)]));
  const rank = rankOf(mix, aliases);
  const [required, optional, doubled, featured, discrete] = [
    'required_roles_ratio',
    'optional_roles_ratio',
    'doubled_roles_ratio',
    'featured_roles_ratio',
    'discrete_roles_ratio',
  ].map((k) => maxRatio(mix, k, aliases));
  const anyStat = Object.values(stats).some(Boolean);
  if (!anyStat && !rank && required === 0 && doubled === 0 && featured === 0 && discrete === 0) return null;
  const val = (name) => (stats[name] ? stats[name].value : Number.NaN);
  const presentRatio = Math.max(
    required,
    ...['avgVelocity', 'importanceMean', 'activityMean'].map((n) => stats[n]?.present ?? 0),
  );
  const opt = (name, scale = 1) => (stats[name] ? clamp01(stats[name].value / scale) : null);
  const role01 = weighted([
    [opt('importanceMean'), 0.46],
    [opt('activityMean'), 0.24],
    [opt('avgVelocity', 127), 0.16],
    [clamp01(0.72 * featured + 0.28 * presentRatio), 0.14],
  ]);
  const mixVol01 = weighted([
    [opt('cc7Mean', 127), 0.38],
    [opt('cc11Mean', 127), 0.26],
    [opt('avgVelocity', 127), 0.22],
    [clamp01(0.52 + 0.45 * (role01 - 0.5) + 0.2 * (featured - discrete)), 0.14],
  ]);
  let compBias = 0;
  if (rank?.label === 'principal') compBias = 1;
  else if (rank?.label === 'texture') compBias = -1;
  else if (role01 >= 0.66) compBias = 1;
  else if (role01 <= 0.34) compBias = -1;
  const pan = stats.panMean ? stats.panMean.value : 64;
  const bucket = [role01, mixVol01, required, optional, doubled, featured, discrete]
    .map((v) => Math.round(10 * v))
    .concat(Math.round(pan / 8))
    .join(':');
  return {
    role,
    aliases: [...aliases],
    source: 'arrangement_mix_v1',
    presentRatio,
    requiredRatio: required,
    optionalRatio: optional,
    doubledRatio: doubled,
    featuredRatio: featured,
    discreteRatio: discrete,
    role01,
    compBias,
    learnDelta: clamp(0.42 * (role01 - 0.5), -0.3, 0.3),
    seedShift: fnv1a(`tvArrMixV1|${profileKey(profile)}|${role}|${bucket}|${aliases.join(',')}`),
    mixVol01,
    avgVelocity: val('avgVelocity'),
    cc7Mean: val('cc7Mean'),
    cc11Mean: val('cc11Mean'),
    panMean: val('panMean'),
    densityMean: val('densityMean'),
    activityMean: val('activityMean'),
    durationMean: val('durationMean'),
    longShortMean: val('longShortMean'),
    polyphonyMean: val('polyphonyMean'),
    rank: rank ?? { principal_ratio: 0, support_ratio: 1, texture_ratio: 0, label: 'support' },
    harmonicRoles: aliases.filter((a) => a !== role),
  };
}

/** Track flags of an instrument-role list; with `withCounts` also the count per generator role. */
export function roleFlags(roles, withCounts = false) {
  const has = (r) => roles.includes(r);
  const flags = {
    drums: has('drums'),
    bass: has('bass'),
    chords: roles.some((r) => HARMONIC_ROLES.includes(r)),
    piano: has('piano_keys'),
    lead: has('lead'),
  };
  if (withCounts) {
    flags.counts = {
      drums: roles.filter((r) => r === 'drums').length,
      bass: roles.filter((r) => r === 'bass').length,
      chords: roles.filter((r) => HARMONIC_ROLES.includes(r)).length,
      piano: roles.filter((r) => r === 'piano_keys').length,
      lead: roles.filter((r) => r === 'lead').length,
    };
  }
  return flags;
}
