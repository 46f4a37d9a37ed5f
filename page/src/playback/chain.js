// The player chain, built once per audio context and kept between runs: master gain, compressor and dry gain to
// the context's outlet, and an echo send (delay with filtered feedback) that returns into the master gain.
import { audioOutlet } from '../core/audio_outlet.js';

const COMPRESSOR = { threshold: -18, knee: 18, ratio: 6, attack: 0.003, release: 0.12 };
// The echo: its delay, the level of its return into the master and of its feedback.
const ECHO = { delaySec: 0.34, wet: 0.24, feedback: 0.46 };

function filter(ctx, type, frequency) {
  const f = ctx.createBiquadFilter();
  f.type = type;
  f.frequency.value = frequency;
  f.Q.value = 0.7;
  return f;
}

function gainOf(ctx, value) {
  const g = ctx.createGain();
  g.gain.value = value;
  return g;
}

function disconnectOld(st) {
  for (const n of [st.gain, st._comp, st._dryM, st._fxSendBus]) {
    try {
      n?.disconnect();
    } catch {
      // Already disconnected.
    }
  }
}

/** The chain of `ctx` in the player record, reused when it was built on that context. */
export function ensurePlayerChain(st, ctx, now) {
  if (st.gain && st._comp && st._dryM && st._chainCtx === ctx) return st;
  disconnectOld(st);
  const gain = gainOf(ctx, 1);
  const comp = ctx.createDynamicsCompressor();
  for (const [k, v] of Object.entries(COMPRESSOR)) comp[k].setValueAtTime(v, now);
  const dry = gainOf(ctx, 0.92);
  const send = gainOf(ctx, 1);
  const dly = ctx.createDelay(2.4);
  dly.delayTime.value = ECHO.delaySec;
  const hp = filter(ctx, 'highpass', 220);
  const lp = filter(ctx, 'lowpass', 4800);
  const wet = gainOf(ctx, ECHO.wet);
  const fbLp = filter(ctx, 'lowpass', 3200);
  const fb = gainOf(ctx, ECHO.feedback);
  gain.connect(comp);
  comp.connect(dry);
  dry.connect(audioOutlet(ctx));
  send.connect(dly);
  dly.connect(hp);
  hp.connect(lp);
  lp.connect(wet);
  wet.connect(gain);
  dly.connect(fbLp);
  fbLp.connect(fb);
  fb.connect(dly);
  Object.assign(st, {
    gain,
    _comp: comp,
    _dryM: dry,
    _fxSendBus: send,
    _fxNodes: { wetM: wet, fbM: fb, dlyM: dly },
    _chainCtx: ctx,
    _echoClearAt: 0,
    _echoOpenAt: 0,
  });
  return st;
}

/**
 * At a stop: the echo's return and feedback fade out over `fadeSec` from `t`, with the master. What the delay line
 * still holds then leaves it unheard, instead of coming back over the next run when the master rises again. An echo
 * already shut by an earlier stop, with no run since to feed it, is left as it is.
 */
export function muteEcho(st, t, fadeSec) {
  const fx = st._fxNodes;
  if (!fx || st._echoOpenAt === Infinity) return;
  for (const { gain } of [fx.wetM, fx.fbM]) {
    gain.cancelScheduledValues(t);
    gain.setValueAtTime(gain.value, t);
    gain.linearRampToValueAtTime(0, t + fadeSec);
  }
  st._echoClearAt = t + fadeSec + ECHO.delaySec;
  st._echoOpenAt = Infinity;
}

/** At a start at `t`: the echo opens again once the last run's echo has left the delay line (at `t` after a while). */
export function openEcho(st, t) {
  const fx = st._fxNodes;
  if (!fx) return;
  const at = Math.max(t, st._echoClearAt ?? 0);
  for (const [{ gain }, level] of [
    [fx.wetM, ECHO.wet],
    [fx.fbM, ECHO.feedback],
  ]) {
    gain.cancelScheduledValues(at);
    gain.setValueAtTime(level, at);
  }
  st._echoOpenAt = at;
}

/** The master level of a run: SoundFont gets 2.2 times the volume (at most 4). */
export function masterLevel(masterVol, engine) {
  const base = Number.isFinite(masterVol) ? masterVol : 0.08;
  return engine === 'soundfont' ? Math.min(4, base * 2.2) : base;
}
