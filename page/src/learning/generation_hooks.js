// The style learning attached to the generator: the lead stage (restyle, blend, performance layer) and the
// accompaniment stage (adjusted configuration, arrangement post-pass, fragment bank) wrap the generator's part
// builders through its hook table; the song assembly reaches the plan, track flags and blueprint through its port.
import { report } from '../core/report.js';
import { wrapBuilder } from '../generator/hooks.js';
import { bindStylePort } from '../generator/style_port.js';
import { setAppliedInfo } from './applied_info.js';
import { applyArrangementPost, buildAccompCfg, deriveAccompHints } from './apply/accomp.js';
import { buildArrangementPlan, planSummary } from './apply/arrangement_plan.js';
import { blendLeadProfileResult } from './apply/blend.js';
import { buildTrackBlueprint, effectiveTrackFlags } from './apply/blueprint.js';
import { applyFromBank, storeFromGenerated } from './apply/frag_bank.js';
import { buildLeadPerfEvents } from './apply/perf_layer.js';
import { applyLeadStyleProfileV1 } from './apply/restyle.js';
import { getBindingsCache, getProfileForCfg } from './bindings.js';
import { renderMidiAppliedInfo } from './panel_render.js';
import { getInfluencePct, getUiTargetStyle, profileUseOn } from './settings.js';
import { getLocalCache } from './profile_cache.js';
import { styleBindingKey, targetStyleLabel } from './targets.js';

export const LEAD_MARKER = '__tvMidiStyleWrapped';
export const ACCOMP_MARKER = '__tvMidiAccompWrapped';
export const ACCOMP_ROLES = Object.freeze(['drums', 'bass', 'chords']);

const influence01 = (win) => getInfluencePct(win) / 100;

// The profile of a configuration, looked up once per configuration object: one song's builders all run on it
// within one synchronous generation. It is the shared, frozen parse of the stored profiles: nothing here writes to it.
const profiles = new WeakMap();
const SHARED = { shared: true };
function profileFor(win, cfg) {
  if (!cfg || typeof cfg !== 'object') return getProfileForCfg(win, cfg, SHARED);
  if (!profiles.has(cfg)) profiles.set(cfg, getProfileForCfg(win, cfg, SHARED));
  return profiles.get(cfg);
}
const nowSeconds = (win) => Math.floor((win.Date ?? Date).now() / 1000);

/** The stored plan of a configuration, built now from the profile and influence of this moment when missing. */
export function ensureArrangementPlan(win, cfg) {
  if (!cfg || typeof cfg !== 'object') return null;
  if (cfg.__tvArrangementPlanV1) return cfg.__tvArrangementPlanV1;
  let plan;
  try {
    plan = buildArrangementPlan(cfg, profileFor(win, cfg), influence01(win));
  } catch {
    /* no plan, nothing stored */
    return null;
  }
  if (!plan) return null;
  cfg.__tvArrangementPlanV1 = plan;
  if (!cfg.__tvArrangementPlanLogged) {
    win.console?.info?.('[MIDI Arrangement] plan', {
      profile_id: plan.profile_id,
      variant: plan.variant,
      role_set: plan.role_set,
      learned_programs: plan.learned_programs,
      roles: plan.roles,
    });
    win.console?.info?.('[MIDI Arrangement] summary', planSummary(plan));
    cfg.__tvArrangementPlanLogged = true;
  }
  return plan;
}

function memberCount(win, cfg) {
  const { bindings } = getBindingsCache(win);
  const binding =
    bindings[styleBindingKey(cfg?.family ?? '', cfg?.preset || '*')] ??
    bindings[styleBindingKey(cfg?.family ?? '', '*')];
  return Array.isArray(binding?.member_profile_ids) ? binding.member_profile_ids.length : 0;
}

function record(win, info) {
  try {
    setAppliedInfo(info);
    renderMidiAppliedInfo(win);
  } catch {
    /* the record is only shown; a failure to show it changes nothing */
  }
}

function leadStage(win, previous) {
  return (cfg, rng, ppq, progression, ...rest) => {
    const base = previous(cfg, rng, ppq, progression, ...rest);
    try {
      const p = getInfluencePct(win);
      const k = p / 100;
      const profile = profileFor(win, cfg);
      const panelStyle = targetStyleLabel(getUiTargetStyle(win));
      const cfgStyle = targetStyleLabel({ family: cfg?.family, preset: cfg?.preset || '*' });
      const label = profile?.label || profile?.source_folder || 'profile';
      const shared = { label, style_label: cfgStyle, member_count: memberCount(win, cfg), influence_pct: p };
      if (!profile) {
        record(win, { applied: false, reason: 'no matching style binding', style_label: panelStyle });
        return base;
      }
      if (cfg?.leadInstrument === 'none') {
        record(win, { applied: false, reason: 'lead disabled', style_label: panelStyle });
        return base;
      }
      if (p === 0) {
        record(win, { applied: false, reason: 'influence 0%', ...shared });
        return base;
      }
      const styled = applyLeadStyleProfileV1(
        base,
        cfg,
        Number(ppq) > 0 ? ppq : 480,
        Array.isArray(progression) ? progression : [],
        profile,
        rng,
      );
      const blended = blendLeadProfileResult(base, styled, k);
      const out = blended === base ? base.slice() : blended;
      let events = null;
      try {
        events = buildLeadPerfEvents(out, Number(ppq) > 0 ? ppq : 480, profile.perf_v1, rng, k);
      } catch {
        /* no performance layer */
      }
      if (events) out.__tvPerfEvents = events;
      record(win, { applied: true, ...shared });
      return out;
    } catch {
      /* any failure keeps the builder's own lead */
      return base;
    }
  };
}

function accompStage(win, role, previous) {
  return (...args) => {
    let cfg = args[0];
    let part;
    const profile = args.length > 0 ? profileFor(win, args[0]) : null;
    try {
      if (args.length > 0) {
        cfg = buildAccompCfg(args[0], role, {
          profile,
          influence: influence01(win),
          ensurePlan: (c) => ensureArrangementPlan(win, c),
          log: (...line) => win.console?.info?.(...line),
        });
      }
      part = previous(...(args.length > 0 ? [cfg, ...args.slice(1)] : args));
    } catch (error) {
      report('learning: accompaniment shaping', error);
      return previous(...args);
    }
    try {
      const ppq = args.length >= 3 ? args[2] : undefined;
      const plan = cfg?.__tvArrangementPlanV1 ?? null;
      part = applyArrangementPost(role, plan, part);
      const ctx = { influence: influence01(win), profile, now: nowSeconds(win) };
      if (profile && ctx.influence > 0) {
        storeFromGenerated(win, role, cfg, part, ppq, ctx);
        part = applyFromBank(win, role, cfg, part, ppq, ctx);
      }
    } catch {
      /* the part as far as it was processed */
    }
    return part;
  };
}

export function installBuildLeadWrapper(win) {
  return wrapBuilder('lead', LEAD_MARKER, (previous) => leadStage(win, previous));
}

export function installBuildAccompWrappers(win) {
  return ACCOMP_ROLES.map((role) =>
    wrapBuilder(role, ACCOMP_MARKER, (previous) => accompStage(win, role, previous)),
  ).every(Boolean);
}

/**
 * The port through which the song assembly asks for the plan, the track flags and the blueprint, and the automatic
 * mix for the profile, the influence, the stored bindings and profiles and the accompaniment hints.
 */
export function bindSongAssemblyPort(win) {
  bindStylePort({
    ensurePlan: (cfg) => ensureArrangementPlan(win, cfg),
    trackFlags: (cfg) => effectiveTrackFlags(cfg),
    blueprint: (cfg, plan, fallbacks) => buildTrackBlueprint(cfg, plan, fallbacks, profileFor(win, cfg)),
    profileForCfg: (cfg) => getProfileForCfg(win, cfg),
    influence01: () => influence01(win),
    profileUseOn: () => profileUseOn(win),
    bindingsCache: () => getBindingsCache(win),
    localCache: () => getLocalCache(win),
    accompHints: (profile, role) => deriveAccompHints(profile, role),
  });
}

/** Installs the wrappers; the generator's builders they wrap may load later (with the first Generate). */
export function installGenerationHooks(win) {
  bindSongAssemblyPort(win);
  return [installBuildLeadWrapper(win), installBuildAccompWrappers(win)].every(Boolean);
}
