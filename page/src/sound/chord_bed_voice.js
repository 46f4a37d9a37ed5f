// The chord-bed voice for chord tracks of generated songs: an oscillator pair, filters, drive, chorus, envelope.
import { audioOutlet } from '../core/audio_outlet.js';
import { report } from '../core/report.js';
import { cachedCurve, __makeChordShaperCurve } from './shaper_curves.js';
import { chordKindParams, chordOscPair } from './chord_kind.js';
import { chain, disconnectWhenEnded, makeFilter, makeGain, makeNoise, makeOsc, makeShaper } from './nodes.js';

/** Envelope points of one chord note for the kind's settings `p`. */
export function chordEnvelopePlan(p, t0, t1, vel01) {
  const v = Number.isFinite(vel01) ? Math.min(1, Math.max(0.05, vel01)) : 0.7;
  const peak = Math.min(0.42, Math.max(0.02, p.amp * v));
  const attackEnd = t0 + Math.min(0.08, p.atk);
  const decayEnd = attackEnd + Math.min(0.22, p.dec);
  return { v, peak, attackEnd, decayEnd, sustain: Math.max(0.0001, peak * p.sus), releaseEnd: t1 + p.rel };
}

/** The piano's key click into `pre`; answers its source and the nodes it made. */
function addClick(ctx, noiseBuf, t0, v, pre) {
  const src = makeNoise(ctx, noiseBuf, false);
  const bp = makeFilter(ctx, 'bandpass', 2200, 1.4);
  const g = makeGain(ctx, 0);
  g.gain.setValueAtTime(0, t0);
  g.gain.linearRampToValueAtTime(0.08 * v, t0 + 0.004);
  g.gain.linearRampToValueAtTime(0, t0 + 0.03);
  chain(src, bp, g, pre);
  src.start(t0);
  src.stop(t0 + 0.05);
  return { src, nodes: [bp, g] };
}

/** A chorus from `from` into `to`; answers its LFO and the nodes it made. */
function addChorus(ctx, p, t0, t1, from, to) {
  const delay = ctx.createDelay(0.06);
  delay.delayTime.value = p.delay;
  const lfo = makeOsc(ctx, 'sine', p.rate);
  const depth = makeGain(ctx, p.depth);
  const wet = makeGain(ctx, p.wet);
  chain(lfo, depth, delay.delayTime);
  chain(from, delay, wet, to);
  lfo.start(t0);
  lfo.stop(t1 + p.rel + 0.12);
  return { src: lfo, nodes: [delay, depth, wet] };
}

function connectOut(ctx, env, dest) {
  try {
    env.connect(dest);
  } catch {
    /* a destination of another context: the voice plays straight to the context's outlet */
    env.connect(audioOutlet(ctx));
  }
}

export function __createChordBedVoice(ctx, kind, freq, t0, t1, dest, noiseBuf, vel01, aiCfg) {
  try {
    const p = chordKindParams(kind, aiCfg);
    const plan = chordEnvelopePlan(p, t0, t1, vel01);
    const [[type1, det1], [type2, det2], gain2] = chordOscPair(kind);
    const pre = makeGain(ctx, 1);
    const osc1 = makeOsc(ctx, type1, freq, det1);
    const osc2 = makeOsc(ctx, type2, freq, det2);
    const osc2Level = makeGain(ctx, gain2);
    osc1.connect(pre);
    chain(osc2, osc2Level, pre);
    const click = kind === 'piano' && noiseBuf && t1 - t0 < 0.55 ? addClick(ctx, noiseBuf, t0, plan.v, pre) : null;
    const hp = makeFilter(ctx, 'highpass', p.hp, 0.35);
    const lp = makeFilter(ctx, 'lowpass', p.lp, 0.85);
    const env = makeGain(ctx, 0.0001);
    const shaper = makeShaper(
      ctx,
      cachedCurve(`ch:${kind}:${p.k}`, () => __makeChordShaperCurve(p.k)),
      '2x',
    );
    chain(pre, hp, lp, shaper, env);
    connectOut(ctx, env, dest);
    const chorus = p.wet > 0.001 ? addChorus(ctx, p, t0, t1, lp, env) : null;
    env.gain.setValueAtTime(0.0001, t0);
    env.gain.linearRampToValueAtTime(plan.peak, plan.attackEnd);
    env.gain.linearRampToValueAtTime(plan.sustain, plan.decayEnd);
    env.gain.setValueAtTime(plan.sustain, Math.max(plan.decayEnd, t1));
    env.gain.exponentialRampToValueAtTime(0.0001, plan.releaseEnd);
    const stopAt = Math.max(t0 + 0.12, t1 + p.rel + 0.18);
    for (const o of [osc1, osc2]) {
      o.start(t0);
      o.stop(stopAt);
    }
    disconnectWhenEnded(
      [osc1, osc2, click?.src, chorus?.src],
      [pre, osc2Level, hp, lp, shaper, env, ...(click?.nodes ?? []), ...(chorus?.nodes ?? [])],
    );
    return { out: env, osc: osc1, osc2 };
  } catch (error) {
    report('chord-bed voice', error);
    return null;
  }
}
