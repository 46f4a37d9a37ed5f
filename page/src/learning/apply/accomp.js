// Accompaniment learning per role: hints from a profile, the adjusted configuration a drums, bass or chords builder
// runs on, and the post-pass that empties a part the arrangement plan switched off or scales its velocities.
import { fnv1a } from '../../generator/primitives.js';
import { deriveArrangementRoleMeta } from './arrangement_meta.js';
import { clamp, clamp01, isNum } from './notes.js';

const pick = (hints, profile, hintKey, topKeys, fallback) => {
  if (isNum(hints[hintKey])) return hints[hintKey];
  for (const k of topKeys) if (isNum(profile[k])) return profile[k];
  return fallback;
};

function fromLeadStatistics(profile, role) {
  const hints = profile.hints && typeof profile.hints === 'object' ? profile.hints : {};
  const short = clamp01(pick(hints, profile, 'target_short_ratio', ['short_ratio'], 0.35));
  const long = clamp01(pick(hints, profile, 'target_long_ratio', ['long_ratio'], 0.18));
  const gap = clamp(pick(hints, profile, 'target_phrase_gap_beats', ['avg_phrase_gap_beats'], 0.55), 0.15, 3);
  const m4 = isNum(profile.motif4_repeat_ratio) ? profile.motif4_repeat_ratio : null;
  const m3 = isNum(profile.motif3_repeat_ratio) ? profile.motif3_repeat_ratio : null;
  const topMotif = m4 === null && m3 === null ? 0 : Math.max(m4 ?? -Infinity, m3 ?? -Infinity);
  const motif = clamp01(isNum(hints.motif_repeat_strength) ? hints.motif_repeat_strength : topMotif);
  const leap = clamp01(pick(hints, profile, 'target_leap_ratio', ['leap_ratio'], 0.15));
  const triad = clamp01(pick(hints, profile, 'target_strongbeat_triad_ratio', ['strong_beat_triad_ratio'], 0.6));
  const rest = clamp01(pick(hints, profile, 'rest_bias', [], 0.3));
  const hold = clamp01(pick(hints, profile, 'cadence_hold_bias', [], 0.35));
  const gap01 = clamp01((gap - 0.2) / 1.8);
  const space = clamp01(0.46 * gap01 + 0.28 * long + 0.16 * rest + 0.1 * hold);
  const drive = clamp01(0.42 * short + 0.38 * (1 - space) + 0.2 * (1 - hold));
  const sync = clamp01(0.52 * (1 - triad) + 0.28 * motif + 0.2 * short);
  const motion = clamp01(0.56 * leap + 0.22 * motif + 0.22 * (1 - space));
  let role01 = 0.5;
  let learnDelta = 0;
  if (role === 'drums') {
    role01 = clamp01(0.5 + 0.9 * (drive - 0.5) + 0.42 * (sync - 0.5) - 0.28 * (space - 0.5));
    learnDelta = clamp(0.55 * (role01 - 0.5), -0.2, 0.2);
  } else if (role === 'bass') {
    role01 = clamp01(0.5 + 0.78 * (motion - 0.5) + 0.22 * (sync - 0.5) - 0.18 * (space - 0.5));
    learnDelta = clamp(0.42 * (role01 - 0.5), -0.16, 0.16);
  } else if (role === 'chords') {
    role01 = clamp01(0.5 + 0.52 * (drive - 0.5) + 0.2 * (sync - 0.5) - 0.42 * (space - 0.5));
    learnDelta = clamp(0.2 * (role01 - 0.5), -0.08, 0.08);
  }
  const bucket = [space, sync, motion, role01, motif].map((v) => Math.round(8 * v)).join(':');
  const label = profile.label || profile.source_folder || 'profile';
  const seedShift =
    (fnv1a(`tvAcV1|${label}|${role}|${bucket}`) ^
      Number((BigInt(Math.round(15 * drive)) * 2654435761n) % 4294967296n)) >>>
    0;
  return {
    role,
    role01,
    compBias: role01 >= 0.68 ? 1 : role01 <= 0.32 ? -1 : 0,
    seedShift,
    learnDelta,
    source: 'derived-lead-profile',
  };
}

function fromAccompRecord(acc, role) {
  const entry = acc[role] && typeof acc[role] === 'object' ? acc[role] : {};
  const shared = acc.shared && typeof acc.shared === 'object' ? acc.shared : {};
  const role01 = clamp01(isNum(entry.activity) ? entry.activity : isNum(entry.density) ? entry.density : 0.5);
  const int = (v) => (isNum(v) ? Math.trunc(v) : 0);
  return {
    role,
    role01,
    seedShift: (int(shared.seed_shift) ^ int(entry.seed_shift)) >>> 0,
    learnDelta: clamp(isNum(entry.learn_delta) ? entry.learn_delta : 0.4 * (role01 - 0.5), -0.35, 0.35),
    compBias: clamp(int(entry.comp_bias), -1, 1),
    source: 'backend',
  };
}

/** Hints for drums, bass or chords (any other role gets the neutral derivation); null on failure. */
export function deriveAccompHints(profile, role) {
  try {
    const meta = deriveArrangementRoleMeta(profile, role);
    if (meta) {
      const ratios = [
        'presentRatio',
        'requiredRatio',
        'optionalRatio',
        'doubledRatio',
        'featuredRatio',
        'discreteRatio',
      ];
      return {
        role,
        role01: isNum(meta.role01) ? meta.role01 : 0.5,
        compBias: meta.compBias,
        seedShift: meta.seedShift,
        learnDelta: clamp(meta.learnDelta, -0.35, 0.35),
        ...Object.fromEntries(ratios.map((k) => [k, clamp01(meta[k])])),
        mixVol01: isNum(meta.mixVol01) ? meta.mixVol01 : 0.58,
        rank: meta.rank,
        source: 'arrangement_mix_v1',
      };
    }
    if (profile.accomp_v1 && typeof profile.accomp_v1 === 'object') return fromAccompRecord(profile.accomp_v1, role);
    return fromLeadStatistics(profile, role);
  } catch {
    /* no hints: the configuration is used unchanged */
    return null;
  }
}

const u32 = (v) => Number(BigInt.asUintN(32, BigInt(Math.trunc(v))));
const LEVELS = ['simple', 'medium', 'busy'];
const LEARN_SCALE = { drums: 1.35, bass: 1.2, chords: 1.1 };

function complexityFor(copy, hints, influence) {
  const current = copy.complexity === 'simple' ? 0 : copy.complexity === 'busy' ? 2 : 1;
  const role01 = isNum(hints.role01) ? hints.role01 : 0.5;
  let target = Math.round(2 * role01);
  if (Math.abs(role01 - 0.5) < 0.12 && hints.compBias) target = hints.compBias > 0 ? 2 : 0;
  const strong = Math.abs(role01 - 0.5) >= 0.14;
  const free = copy.complexity === 'medium' || copy.complexity === undefined || copy.complexity === null;
  if (!(free || influence >= 0.75 || strong) || target === current) return;
  const most = influence >= 0.7 || strong ? 2 : 1;
  copy.complexity = LEVELS[current + clamp(target - current, -most, most)];
}

function energyFor(copy, role, role01, influence) {
  if (!(copy.energy === undefined || copy.energy === null || copy.energy === 'auto' || copy.energy === 'normal')) {
    return;
  }
  if (role === 'drums' && influence >= 0.45) {
    if (role01 >= 0.62) copy.energy = 'aggressive';
    else if (role01 <= 0.38) copy.energy = 'chill';
  } else if (role === 'bass' && influence >= 0.55) {
    if (role01 >= 0.68) copy.energy = 'aggressive';
    else if (role01 <= 0.32) copy.energy = 'chill';
  }
}

/**
 * The configuration a role's builder runs on. `env` gives the profile, the influence 0..1 and `ensurePlan(cfg)`
 * (which stores the plan in the configuration itself). Returns `cfg` itself when nothing applies.
 */
export function buildAccompCfg(cfg, role, env) {
  try {
    const influence = clamp01(env.influence);
    const profile = env.profile;
    if (influence === 0 || !profile) return cfg;
    const hints = deriveAccompHints(profile, role);
    if (!hints) return cfg;
    const copy = { ...cfg };
    const plan = env.ensurePlan(cfg);
    if (plan) copy.__tvArrangementPlanV1 = plan;
    const base = isNum(copy.grooveSeed) ? copy.grooveSeed : isNum(copy.seed) ? copy.seed : 0;
    const bucket = Math.round(31 * influence);
    const shift = u32(u32((hints.seedShift >>> 0) ^ fnv1a(`tvAcRole|${role}`)) + (bucket + 1) * 2246822519);
    copy.grooveSeed = u32(u32(u32(base) ^ shift) + bucket * 3266489917);
    if (role === 'drums') {
      copy.percSeed = u32(u32(u32(isNum(copy.percSeed) ? copy.percSeed : base) ^ (shift >>> 1)) + 2654435761);
    }
    complexityFor(copy, hints, influence);
    energyFor(copy, role, isNum(hints.role01) ? hints.role01 : 0.5, influence);
    const learn = { ...(cfg.__tvLearn && typeof cfg.__tvLearn === 'object' ? cfg.__tvLearn : {}) };
    const scale = LEARN_SCALE[role] ?? 1;
    const cur = (k) => (isNum(learn[k]) ? learn[k] : 0);
    learn[role] = clamp(cur(role) + clamp(hints.learnDelta * influence * scale, -0.45, 0.45), -1, 1);
    if (role === 'chords') {
      learn.realism = clamp(
        cur('realism') + clamp(((isNum(hints.role01) ? hints.role01 : 0.5) - 0.5) * influence * 0.26, -0.16, 0.16),
        -1,
        1,
      );
    }
    copy.__tvLearn = learn;
    const rp = plan?.roles?.[role];
    if (rp && !rp.enabled) {
      env.log?.('[MIDI Arrangement] drop role', role, {
        variant: plan.variant?.id,
        required_ratio: rp.requiredRatio,
        optional_ratio: rp.optionalRatio,
        role01: rp.role01,
      });
    }
    return copy;
  } catch {
    /* a failed adjustment keeps the configuration */
    return cfg;
  }
}

/** The part after the plan's say: empty for a disabled role, velocities scaled by the role's level otherwise. */
export function applyArrangementPost(role, plan, notes) {
  try {
    if (!Array.isArray(notes) || notes.length === 0) return notes;
    const rp = plan?.roles?.[role];
    if (!rp) return notes;
    if (!rp.enabled) return [];
    const m = clamp(isNum(rp.velMul) ? rp.velMul : 1, 0.6, 1.24);
    if (Math.abs(m - 1) < 0.015) return notes;
    return notes.map((n) => ({ ...n, vel: clamp(Math.round(clamp(isNum(n.vel) ? n.vel : 90, 1, 127) * m), 1, 127) }));
  } catch {
    /* the part as the builder made it */
    return notes;
  }
}
