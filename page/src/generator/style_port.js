// What the song assembly asks of the style learning, through one small port: the arrangement plan of a
// configuration, its track flags and its track blueprint. Until the learning binds it, there is no plan and the
// assembly writes its fixed layout.
import { report } from '../core/report.js';

let port = null;

/** Binds `{ ensurePlan(cfg), trackFlags(cfg), blueprint(cfg, plan, fallbacks) }`; `null` unbinds it. */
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
