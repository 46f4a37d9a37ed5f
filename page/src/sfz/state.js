// The engine record of the sampled voices, one per page, and the ways a voice forgets what it had loaded.
import { KINDS, defaultCfg } from './config.js';

const perKind = (make) => Object.fromEntries(KINDS.map((k) => [k, make()]));

export function createSfzState(cfg = defaultCfg()) {
  return {
    enabled: true,
    cfg,
    ctx: null,
    dirs: perKind(() => null),
    progList: perKind(() => []),
    patches: perKind(() => null),
    buffers: perKind(() => new Map()),
    prefetch: perKind(() => new Map()),
    warmupTok: perKind(() => 0),
    decodeQ: [],
    decodeInFlight: 0,
  };
}

/** Drops the voice's decoded samples and pending decodes (a pending decode that ends later is not kept). */
export function forgetSamples(state, kind) {
  state.buffers[kind] = new Map();
  state.prefetch[kind] = new Map();
}

/** Drops the voice's patch with its samples. */
export function forgetPatch(state, kind) {
  state.patches[kind] = null;
  forgetSamples(state, kind);
}
