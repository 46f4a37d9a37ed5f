// The arrangement plan of a configuration: which generator parts play, how loud, with which learned programs, chosen
// among the arrangements the player's files used, with repeatable choices.
import { fnv1a } from '../../generator/primitives.js';
import { GENERATOR_ROLES, ROLE_ALIASES, deriveArrangementRoleMeta, roleFlags } from './arrangement_meta.js';
import { clamp, clamp01, isNum } from './notes.js';
import { attempt } from '../../core/report.js';

export const PLAN_MIN_INFLUENCE = 0.05;

export const seedBase = (cfg) => (isNum(cfg?.mixSeed) ? cfg.mixSeed : isNum(cfg?.seed) ? cfg.seed : 0) >>> 0;
export const userEnabled = (cfg, role) => !(cfg?.tracks && cfg.tracks[role] === false);
const unit = (text) => (fnv1a(text) % 1000000) / 1000000;

export function stableRand(cfg, salt, key, index, influence) {
  return unit(`${salt}|${seedBase(cfg)}|${key}|${index}|${Math.round(clamp01(influence) * 1000)}`);
}

export function weightedPickStable(cfg, candidates, salt, influence) {
  if (candidates.length === 0) return null;
  const total = candidates.reduce((s, c) => s + c.pickWeight, 0);
  if (total <= 0) return candidates[0];
  let r = stableRand(cfg, salt, candidates.map((c) => c.id).join('||'), candidates.length, influence) * total;
  for (const c of candidates) {
    r -= c.pickWeight;
    if (r <= 0) return c;
  }
  return candidates[candidates.length - 1];
}

function confidenceOf(entry, reference, ratioW, countW) {
  const ratio01 = clamp01(entry.ratio);
  const count = Math.max(0, Number(entry.count) || 0);
  const count01 = clamp01(Math.log(1 + count) / Math.log(1 + reference));
  const confidence01 = isNum(entry.confidence)
    ? clamp01(entry.confidence)
    : clamp01(ratioW * ratio01 + countW * count01);
  return { ratio01, count, count01, confidence01 };
}

const order = (a, b) =>
  b.pickWeight - a.pickWeight || b.score - a.score || b.count - a.count || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

function missingPenalty(cfg, flags, each) {
  let p = 0;
  for (const role of GENERATOR_ROLES) {
    if (!userEnabled(cfg, role) || flags[role]) continue;
    p += role === 'lead' ? 0.02 : each;
  }
  return p;
}

const excludesOff = (cfg, flags) => GENERATOR_ROLES.some((r) => flags[r] && !userEnabled(cfg, r));

export function selectVariant(cfg, mix, influence) {
  const list = Array.isArray(mix?.top_arrangement_variants) ? mix.top_arrangement_variants.slice(0, 12) : [];
  const candidates = [];
  list.forEach((v, i) => {
    if (!Array.isArray(v?.roles) || v.roles.length === 0) return;
    const roles = v.roles.map((r) => String(r).toLowerCase());
    const flags = roleFlags(roles);
    if (excludesOff(cfg, flags)) return;
    const id = roles.join('+');
    const c = confidenceOf(v, 40, 0.6, 0.4);
    const score =
      0.22 +
      1.05 * c.ratio01 +
      0.72 * c.count01 +
      0.84 * c.confidence01 -
      missingPenalty(cfg, flags, 0.038) +
      (flags.drums ? 0.01 : 0) +
      (flags.bass ? 0.01 : 0) +
      (flags.chords ? 0.012 : 0) +
      (flags.piano && !flags.chords ? 0.01 : 0) +
      0.035 * stableRand(cfg, 'tvArrVariantWeight', id, i, influence);
    const lower = (key) => (Array.isArray(v[key]) ? v[key].map((r) => String(r).toLowerCase()) : []);
    candidates.push({
      id,
      count: c.count,
      count01: c.count01,
      ratio: c.ratio01,
      confidence01: c.confidence01,
      roles,
      featured_roles: lower('featured_roles'),
      supporting_roles: lower('supporting_roles'),
      texture_roles: lower('texture_roles'),
      doubled_roles: lower('doubled_roles'),
      generator_roles: flags,
      score,
      pickWeight: Math.max(0.001, score) ** 0.76,
      selection: 'weighted',
    });
  });
  if (candidates.length === 0) return null;
  candidates.sort(order);
  const chosen = weightedPickStable(cfg, candidates, 'tvArrVariantChoice', influence) ?? candidates[0];
  return {
    ...chosen,
    candidates: candidates.slice(0, 6).map(({ id, ratio, count, confidence01, pickWeight, generator_roles }) => ({
      id,
      ratio,
      count,
      confidence01,
      pickWeight,
      generator_roles,
    })),
  };
}

export function selectRoleSet(cfg, inst, variant, influence) {
  const list = Array.isArray(inst?.top_role_sets) ? inst.top_role_sets.slice(0, 12) : [];
  const candidates = [];
  list.forEach((s, i) => {
    if (!Array.isArray(s?.roles) || s.roles.length === 0) return;
    const roles = s.roles.map((r) => String(r).toLowerCase());
    const flags = roleFlags(roles, true);
    if (excludesOff(cfg, flags)) return;
    const id = roles.join('+');
    const c = confidenceOf(s, 36, 0.58, 0.42);
    const agree = variant ? GENERATOR_ROLES.filter((r) => flags[r] === variant.generator_roles[r]).length : 0;
    const disagree = variant ? GENERATOR_ROLES.length - agree : 0;
    const missPenalty = missingPenalty(cfg, flags, 0.045);
    const score =
      0.18 +
      1.15 * c.ratio01 +
      0.78 * c.count01 +
      0.92 * c.confidence01 +
      0.085 * agree -
      0.05 * disagree -
      missPenalty +
      0.025 * stableRand(cfg, 'tvRoleSetWeight', id, i, influence) +
      (flags.lead ? 0.01 : 0);
    candidates.push({
      id,
      roles,
      ratio: c.ratio01,
      count: c.count,
      count01: c.count01,
      confidence01: c.confidence01,
      flags,
      score,
      pickWeight: Math.max(0.001, score) ** 0.74,
      agree,
      disagree,
      missPenalty,
      selection: 'weighted',
    });
  });
  if (candidates.length === 0) return null;
  candidates.sort(order);
  const chosen = weightedPickStable(cfg, candidates, 'tvRoleSetChoice', influence) ?? candidates[0];
  return {
    ...chosen,
    candidates: candidates.slice(0, 6).map(({ id, ratio, count, confidence01, pickWeight, flags }) => ({
      id,
      ratio,
      count,
      confidence01,
      pickWeight,
      flags,
    })),
  };
}

/** Programs of the given instrument roles, weighted by factor, best first. */
export function gatherPrograms(inst, weightedRoles) {
  const byProgram = new Map();
  for (const [role, factor] of weightedRoles) {
    const entries = inst?.top_programs_by_role?.[role];
    if (!Array.isArray(entries)) continue;
    for (const e of entries) {
      const program = e?.program;
      if (!Number.isInteger(program) || program < 0 || program > 127) continue;
      const acc = byProgram.get(program) ?? { program, weight: 0, count: 0, ratio: 0 };
      const ratio = clamp01(e.ratio);
      const count = Math.max(0, Number(e.count) || 0);
      acc.weight += factor * (1.35 * ratio + Math.min(0.4, 0.02 * count));
      acc.count += count;
      acc.ratio += factor * ratio;
      byProgram.set(program, acc);
    }
  }
  return [...byProgram.values()].sort(
    (a, b) => b.weight - a.weight || b.count - a.count || b.ratio - a.ratio || a.program - b.program,
  );
}

export function selectLearnedPrograms(cfg, inst, influence) {
  if (!inst || typeof inst !== 'object') return null;
  const out = {};
  for (const role of ['bass', 'chords', 'piano', 'lead']) {
    const list = gatherPrograms(
      inst,
      ROLE_ALIASES[role].map((a) => [a, 1]),
    ).slice(0, 4);
    let best = null;
    list.forEach((p, i) => {
      const chance = unit(`tvRoleProgram|${seedBase(cfg)}|${role}|${p.program}|${i}|${Math.round(influence * 100)}`);
      const score = p.weight + 0.75 * clamp01(p.ratio) + Math.min(0.22, 0.01 * p.count) + 0.1 * chance;
      if (!best || score > best.score) best = { program: p.program, ratio: p.ratio, count: p.count, score };
    });
    out[role] = best;
  }
  return out;
}

function disabledByPlan(role, meta, wish, ctx) {
  const { rv, planConf, absenceStrict, influence } = ctx;
  const required = meta.requiredRatio;
  const optional = meta.optionalRatio;
  if (wish.roleSet === false && !(required >= 0.74 && planConf < 0.62)) {
    if (planConf >= 0.68 || absenceStrict >= 0.66) return true;
    if (rv < clamp(0.66 + 0.24 * absenceStrict + 0.1 * optional - 0.16 * required, 0.52, 0.97)) return true;
  }
  if (wish.variant !== false) return false;
  if (planConf >= 0.74 && required < 0.64) return true;
  switch (role) {
    case 'chords':
      return (
        influence >= 0.5 &&
        required < 0.58 &&
        optional > 0.24 &&
        rv < clamp(0.16 + 0.3 * absenceStrict + 0.38 * optional + 0.3 * (0.58 - required), 0, 0.82)
      );
    case 'bass':
      return influence >= 0.74 && required < 0.34 && rv < 0.34 + 0.34 * absenceStrict;
    case 'drums':
      return influence >= 0.78 && required < 0.3 && rv < 0.28 + 0.34 * absenceStrict;
    case 'piano':
      return required < 0.52 && rv < 0.42 + 0.36 * absenceStrict;
    default:
      return false;
  }
}

const VEL_LIMITS = { drums: [0.72, 1.18], bass: [0.72, 1.16], chords: [0.68, 1.18] };

export function buildRolePlan(cfg, profile, role, variant, roleSet, influence) {
  const meta = deriveArrangementRoleMeta(profile, role);
  if (!meta) return null;
  const user = userEnabled(cfg, role);
  const wish = {
    variant: variant ? variant.generator_roles[role] : undefined,
    roleSet: roleSet ? roleSet.flags[role] : undefined,
  };
  const rv = unit(`tvArrRolePlan|${seedBase(cfg)}|${role}|${meta.seedShift}`);
  const planConf = Math.max(0.92 * (variant?.confidence01 ?? 0), roleSet?.confidence01 ?? 0, clamp01(0.68 * influence));
  const absenceStrict = clamp01(0.74 * planConf + 0.26 * (roleSet?.count01 ?? 0));
  let enabled = user;
  if (enabled && role !== 'lead') {
    enabled = !disabledByPlan(role, meta, wish, { rv, planConf, absenceStrict, influence });
  }
  let velMul = clamp(0.76 + 0.52 * meta.mixVol01 + 0.1 * (meta.featuredRatio - meta.discreteRatio), 0.68, 1.22);
  if (VEL_LIMITS[role]) velMul = clamp(velMul, ...VEL_LIMITS[role]);
  return {
    role,
    enabled,
    userEnabled: user,
    wantedByVariant: roleSet ? wish.roleSet : variant ? wish.variant : undefined,
    presentRatio: meta.presentRatio,
    requiredRatio: meta.requiredRatio,
    optionalRatio: meta.optionalRatio,
    doubledRatio: meta.doubledRatio,
    featuredRatio: meta.featuredRatio,
    discreteRatio: meta.discreteRatio,
    role01: meta.role01,
    mixVol01: meta.mixVol01,
    mixDelta: clamp(
      0.42 * (meta.mixVol01 - 0.6) + 0.16 * (meta.featuredRatio - meta.discreteRatio) + 0.1 * (meta.role01 - 0.5),
      -0.24,
      0.24,
    ),
    velMul: enabled ? velMul : 0,
    rank: meta.rank,
    source: meta.source,
    debug: {
      aliases: meta.aliases,
      avg_velocity: meta.avgVelocity,
      cc7_mean: meta.cc7Mean,
      cc11_mean: meta.cc11Mean,
      pan_mean: meta.panMean,
      density_mean: meta.densityMean,
      activity_mean: meta.activityMean,
      duration_mean: meta.durationMean,
      long_short_mean: meta.longShortMean,
      polyphony_mean: meta.polyphonyMean,
    },
  };
}

/** A new plan for a configuration from a profile and an influence 0..1; null when nothing applies. */
export function buildArrangementPlan(cfg, profile, influenceIn) {
  const influence = clamp01(influenceIn);
  const mix = profile?.arrangement_mix_v1;
  if (influence <= PLAN_MIN_INFLUENCE || !profile || !mix || typeof mix !== 'object' || Array.isArray(mix)) return null;
  const inst = profile.instrumentation_v1;
  // A failed choice counts as no choice; the failure goes to the log.
  const variant = attempt('arrangement plan: variant', () => selectVariant(cfg, mix, influence), null);
  const roleSet = attempt('arrangement plan: role set', () => selectRoleSet(cfg, inst, variant, influence), null);
  const learned = attempt('arrangement plan: programs', () => selectLearnedPrograms(cfg, inst, influence), null);
  const roles = Object.fromEntries(
    GENERATOR_ROLES.map((r) => [r, buildRolePlan(cfg, profile, r, variant, roleSet, influence)]),
  );
  return {
    source: 'arrangement_mix_v1',
    profile_id: profile.profile_id || profile.label || '',
    influence01: influence,
    variant,
    role_set: roleSet,
    learned_programs: learned,
    roles,
  };
}

const round2 = (v) => Math.round(v * 100) / 100;

export function planSummary(plan) {
  return ['drums', 'bass', 'chords']
    .map((r) => {
      const rp = plan.roles[r];
      return rp ? `${r}:${rp.enabled ? 'on' : 'off'} r=${round2(rp.role01)} v=${round2(rp.mixVol01)}` : `${r}:n/a`;
    })
    .join(' | ');
}
