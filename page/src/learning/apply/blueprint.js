// Track flags and the track blueprint of a generated file: which parts are written, as which tracks, channels and
// programs, after the arrangement plan has had its say. A part the player switched off is never written.
import { fnv1a } from '../../generator/primitives.js';
import { HARMONIC_ROLES } from './arrangement_meta.js';
import { gatherPrograms, seedBase } from './arrangement_plan.js';
import { clamp01 } from './notes.js';

const DEFAULT_TRACKS = { drums: true, bass: true, chords: true, piano: false, lead: true };
const baseTracks = (cfg) => (cfg?.tracks && typeof cfg.tracks === 'object' ? cfg.tracks : DEFAULT_TRACKS);
const offByUser = (cfg, role) => baseTracks(cfg)[role] === false;
const pianoOn = (cfg) => baseTracks(cfg).piano === true;

export function effectiveTrackFlags(cfg) {
  try {
    const base = baseTracks(cfg);
    const flags = {
      drums: base.drums !== false,
      bass: base.bass !== false,
      chords: base.chords !== false,
      piano: base.piano === true,
      lead: base.lead !== false,
    };
    const roles = cfg?.__tvArrangementPlanV1?.roles ?? {};
    for (const [role, rp] of Object.entries(roles)) {
      if (!rp || !(role in flags) || base[role] === false) continue;
      if (rp.enabled === false) flags[role] = false;
      else if (rp.enabled === true) flags[role] = true;
    }
    flags.lead = base.lead !== false;
    return flags;
  } catch {
    /* the configuration's own switches */
    return { ...baseTracks(cfg) };
  }
}

const RELATED = {
  chords_comp: ['guitar', 'pad', 'strings', 'brass', 'synth_arpeggio', 'choir_voice'],
  guitar: ['chords_comp'],
  strings: ['pad', 'choir_voice'],
  pad: ['strings', 'synth_arpeggio'],
  brass: ['strings'],
  synth_arpeggio: ['pad'],
  choir_voice: ['strings', 'pad'],
};

/** The program of a harmonic track from the applying profile's instrumentation, else the fallback. */
export function pickProgramForDetailedRole(cfg, role, fallback, profile) {
  const fb = Number.isInteger(fallback) ? fallback : 0;
  try {
    const inst = profile?.instrumentation_v1;
    const list = gatherPrograms(inst, [[role, 1], ...(RELATED[role] ?? []).map((r) => [r, 0.72])]).slice(0, 4);
    let best = null;
    let bestScore = -Infinity;
    list.forEach((p, i) => {
      const chance = (fnv1a(`tvDetailedProgram|${seedBase(cfg)}|${role}|${p.program}|${i}`) % 1000000) / 1000000;
      const score = p.weight + 0.78 * clamp01(p.ratio) + Math.min(0.22, 0.01 * p.count) + 0.08 * chance;
      if (score > bestScore) {
        best = p.program;
        bestScore = score;
      }
    });
    return Number.isInteger(best) && best >= 0 && best <= 127 ? best : fb;
  } catch {
    /* the fallback program */
    return fb;
  }
}

const NAMES = {
  piano_keys: 'Piano',
  chords_comp: 'Chords',
  guitar: 'Guitar',
  strings: 'Strings',
  pad: 'Pad',
  brass: 'Brass',
  synth_arpeggio: 'Synth',
  choir_voice: 'Choir',
};
const roleName = (role) => NAMES[role] ?? (role.charAt(0).toUpperCase() + role.slice(1)).replaceAll('_', ' ');
const CHANNELS = [0, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15];

function harmonicRoles(cfg, plan) {
  const roles = plan?.role_set?.roles?.length ? plan.role_set.roles : (plan?.variant?.roles ?? []);
  const list = roles.filter((r) => !['drums', 'bass', 'lead'].includes(r));
  if (list.length > 0) return list;
  const out = [];
  if (!offByUser(cfg, 'chords') && plan?.roles?.chords?.enabled !== false) out.push('chords_comp');
  if (pianoOn(cfg) && plan?.roles?.piano?.enabled !== false) out.push('piano_keys');
  return out;
}

/** The file's tracks in order: {role, name, channel, program, source}; null on failure. */
export function buildTrackBlueprint(cfg, planIn, fallbacks = {}, profile = null) {
  try {
    const plan = planIn ?? cfg?.__tvArrangementPlanV1 ?? null;
    const out = [];
    const allowed = (role) => !offByUser(cfg, role) && plan?.roles?.[role]?.enabled !== false;
    if (allowed('drums')) out.push({ role: 'drums', name: 'Drums', channel: 9, program: null, source: 'drums' });
    if (allowed('bass')) {
      out.push({ role: 'bass', name: 'Bass', channel: 1, program: fallbacks.bass ?? 33, source: 'bass' });
    }
    const seen = new Map();
    let channel = 0;
    let harmonic = 0;
    for (const role of harmonicRoles(cfg, plan)) {
      const isPiano = role === 'piano_keys';
      const ok = isPiano
        ? pianoOn(cfg) && !offByUser(cfg, 'piano') && plan?.roles?.piano?.enabled !== false
        : !offByUser(cfg, 'chords') && plan?.roles?.chords?.userEnabled !== false;
      if (!ok) continue;
      const nth = (seen.get(role) ?? 0) + 1;
      seen.set(role, nth);
      const fallback = isPiano ? (fallbacks.piano ?? 0) : (fallbacks.chords ?? 0);
      out.push({
        role,
        name: nth > 1 ? `${roleName(role)} ${nth}` : roleName(role),
        channel: CHANNELS[Math.min(channel, CHANNELS.length - 1)],
        program: plan ? pickProgramForDetailedRole(cfg, role, fallback, profile) : fallback,
        source: isPiano ? 'piano' : harmonic === 0 ? 'chords' : 'piano',
      });
      channel += 1;
      if (!isPiano) harmonic += 1;
    }
    if (!offByUser(cfg, 'lead')) {
      const inst = cfg?.leadInstrument;
      out.push({
        role: 'lead',
        name: inst === 'auto' ? 'Lead' : `Lead (${inst})`,
        channel: 2,
        program: fallbacks.lead ?? 65,
        source: 'lead',
      });
    }
    return out;
  } catch {
    /* no blueprint: the assembly writes its fixed layout */
    return null;
  }
}

export { HARMONIC_ROLES };
