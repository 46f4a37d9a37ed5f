// What the song assembly and the automatic mix ask of the style learning, through one small port: the arrangement
// plan of a configuration, its track flags and its track blueprint; for the mix also the profile that applies, the
// influence setting, the stored bindings and profiles and the accompaniment hints. Until the learning binds it,
// there is no plan, the assembly writes its fixed layout and the mix uses the style's own levels.
import { report } from '../core/report.js';

let port = null;

/**
 * Binds `{ ensurePlan(cfg), trackFlags(cfg), blueprint(cfg, plan, fallbacks), profileForCfg(cfg), influence01(),
 * profileUseOn(), bindingsCache(), localCache(), accompHints(profile, role) }`; `null` unbinds it.
 */
export function bindStylePort(next) {
  port = next;
}

function ask(label, fn) {
  if (!port) return null;
  try {
    return fn(port) ?? null;
  } catch (error) {
    report(`style port: ${label}`, error);
    return null;
  }
}

export const arrangementPlanFor = (cfg) => ask('plan', (p) => p.ensurePlan(cfg));
export const trackFlagsFor = (cfg) => ask('track flags', (p) => p.trackFlags(cfg));
export const trackBlueprintFor = (cfg, plan, fallbacks) => ask('blueprint', (p) => p.blueprint(cfg, plan, fallbacks));

/** Whether the learning can say which profile applies to a configuration and how strongly. */
export const hasProfileLearning = () =>
  typeof port?.profileForCfg === 'function' && typeof port?.influence01 === 'function';
export const profileForCfg = (cfg) => ask('profile', (p) => p.profileForCfg(cfg));
export const profileInfluence01 = () => ask('influence', (p) => p.influence01());
export const profileUseOn = () => ask('profile use', (p) => p.profileUseOn()) === true;
export const storedBindings = () => ask('bindings', (p) => p.bindingsCache());
export const storedProfiles = () => ask('profile cache', (p) => p.localCache());
export const accompHintsFor = (profile, role) => ask('accompaniment hints', (p) => p.accompHints(profile, role));
