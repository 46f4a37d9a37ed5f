// The page's shared audio context with its master gain (the volume slider) and the preview bus with a short echo.
import { audioOutlet } from '../core/audio_outlet.js';
import { report } from '../core/report.js';
import { chain, makeFilter, makeGain, makeWhiteNoise } from './nodes.js';

/** Gain of the volume slider value v (0..100): (v/100)² × 0.25; not a number counts as 0. */
export function __qbVolUiToGain(v) {
  const n = Number(v);
  const x = Number.isFinite(n) && v !== null && v !== '' ? Math.min(100, Math.max(0, n)) : 0;
  return (x / 100) ** 2 * 0.25;
}

/** The player's master gain while the SoundFont engine plays: the slider's gain × 2.2, at most 4.0. */
export function soundFontPlayerGain(v) {
  return Math.min(4.0, __qbVolUiToGain(v) * 2.2);
}

function buildBus(ctx, master) {
  const bus = makeGain(ctx, 1);
  const dry = makeGain(ctx, 0.92);
  const delay = ctx.createDelay(0.6);
  delay.delayTime.value = 0.17;
  const wetHP = makeFilter(ctx, 'highpass', 220, 0.7);
  const wetLP = makeFilter(ctx, 'lowpass', 5200, 0.7);
  const wet = makeGain(ctx, 0.18);
  const fbLP = makeFilter(ctx, 'lowpass', 2100, 0.7);
  const fb = makeGain(ctx, 0.1);
  chain(bus, dry, master);
  chain(bus, delay, wetHP, wetLP, wet, master);
  chain(delay, fbLP, fb, delay);
  return { bus, fx: { delay, fbLP, fb, wet, dry, wetHP, wetLP } };
}

/**
 * The shared context of one window. `createContext` makes a new audio context or throws; the record is the
 * page's `notePreviewState`; `onContext(ctx)` hears of each new context.
 */
export function createPreviewAudio(win, createContext = defaultContextMaker(win), onContext = () => {}) {
  const state = {
    ctx: null,
    master: null,
    bus: null,
    fx: null,
    active: null,
    _holding: false,
    _seq: 0,
    _pending: null,
    _autoOffTimer: null,
    _lastMidi: null,
    _uiMasterGain: null,
    noiseBuf: null,
  };

  function getVolUi() {
    const el = win.document?.getElementById('midiVol');
    if (!el) return 100;
    const v = Number(el.value);
    return Number.isFinite(v) ? v : 100;
  }

  function ensure() {
    if (state.ctx && state.ctx.state !== 'closed') return state.ctx;
    let ctx;
    try {
      ctx = createContext();
    } catch (error) {
      report('audio context', error);
      return null;
    }
    if (!ctx) return null;
    const master = makeGain(ctx, state._uiMasterGain ?? __qbVolUiToGain(getVolUi()));
    master.connect(audioOutlet(ctx));
    Object.assign(state, { ctx, master, ...buildBus(ctx, master) });
    onContext(ctx);
    return ctx;
  }

  function applyMasterGainFromUi(v) {
    const g = __qbVolUiToGain(v);
    state._uiMasterGain = g;
    if (!state.master) return;
    try {
      if (state.ctx) state.master.gain.setValueAtTime(g, state.ctx.currentTime + 0.002);
      else state.master.gain.value = g;
    } catch {
      // the slider value is kept for the next context
    }
  }

  function noiseBuffer(ctx) {
    if (!state.noiseBuf || state.noiseBuf.sampleRate !== ctx.sampleRate) state.noiseBuf = makeWhiteNoise(ctx, 0.3);
    return state.noiseBuf;
  }

  /** Where previews go: the bus, else the master, else the context's outlet. */
  const destination = (ctx) => state.bus ?? state.master ?? audioOutlet(ctx);

  function dispose() {
    try {
      state.ctx?.close();
    } catch {
      // already closed
    }
    Object.assign(state, { ctx: null, master: null, bus: null, fx: null, active: null });
  }

  return { state, ensure, getVolUi, applyMasterGainFromUi, noiseBuffer, destination, dispose };
}

function defaultContextMaker(win) {
  return () => {
    const Ctor = win.AudioContext ?? win.webkitAudioContext;
    return Ctor ? new Ctor() : null;
  };
}

export async function resumeIfSuspended(ctx) {
  if (ctx?.state === 'suspended') await ctx.resume();
}
