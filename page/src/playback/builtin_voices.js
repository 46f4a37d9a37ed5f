// The player's own built-in sounds: the simple lead voice, the drum hit and the background sine.
import { trackMidiNode } from './player_state.js';

const midiFreq = (n) => 440 * 2 ** ((n - 69) / 12);
const LOWPASS_BY_TONE = { bright: 2200, soft: 900 };

function param(p, events) {
  for (const [kind, v, t] of events) {
    if (kind === 'set') p.setValueAtTime(v, t);
    else p.linearRampToValueAtTime(v, t);
  }
}

function vibTail(ctx, osc, vib, t0, t1) {
  const rate = Math.max(0.1, vib.rateHz || 5.5);
  const depth = Math.max(1, vib.depthCents || 18);
  const tail = Math.max(20, vib.tailMs || 180) / 1000;
  const tailStart = Math.max(t0, t1 - tail);
  const lfo = ctx.createOscillator();
  lfo.frequency.value = rate;
  const amount = ctx.createGain();
  param(amount.gain, [
    ['set', 0, t0],
    ['set', 0, Math.max(t0, tailStart - 0.03)],
    ['ramp', depth, tailStart],
    ['ramp', 0, t1 + 0.02],
  ]);
  lfo.connect(amount);
  amount.connect(osc.detune);
  lfo.start(t0);
  lfo.stop(t1 + 0.08);
  return [lfo, amount];
}

/** The simple lead voice ("sax", "soft", "bright"): filtered oscillator, vibrato, breath noise, envelope. */
export function simpleVoice(win, { ctx, tone, freq, t0, t1, out, noiseBuf, vib }) {
  const osc = ctx.createOscillator();
  osc.type = tone === 'bright' ? 'sawtooth' : 'triangle';
  osc.frequency.value = freq;
  const lp = ctx.createBiquadFilter();
  lp.type = 'lowpass';
  lp.frequency.value = LOWPASS_BY_TONE[tone] ?? 1400;
  lp.Q.value = 0.8;
  const lfo = ctx.createOscillator();
  lfo.frequency.value = 5.5;
  const lfoGain = ctx.createGain();
  lfoGain.gain.value = 6;
  lfo.connect(lfoGain);
  lfoGain.connect(osc.frequency);
  lfo.start(t0);
  lfo.stop(t1 + 0.02);
  const extra = vib?.on ? vibTail(ctx, osc, vib, t0, t1) : [];
  const env = ctx.createGain();
  param(env.gain, [
    ['set', 0, t0],
    ['ramp', 0.85, t0 + 0.012],
    ['ramp', 0.7, t0 + 0.06],
    ['ramp', 0, t1],
  ]);
  const noise = ctx.createBufferSource();
  noise.buffer = noiseBuf;
  noise.loop = true;
  const nlp = ctx.createBiquadFilter();
  nlp.type = 'lowpass';
  nlp.frequency.value = 1600;
  const ngain = ctx.createGain();
  param(ngain.gain, [
    ['set', 0, t0],
    ['ramp', 0.06, t0 + 0.02],
    ['ramp', 0, t1],
  ]);
  osc.connect(lp);
  lp.connect(env);
  env.connect(out);
  noise.connect(nlp);
  nlp.connect(ngain);
  ngain.connect(out);
  osc.start(t0);
  noise.start(t0);
  osc.stop(t1 + 0.02);
  noise.stop(t1 + 0.02);
  trackMidiNode(win, osc, () => {
    try {
      noise.stop();
    } catch {
      // Already stopped.
    }
    for (const n of [noise, nlp, ngain, lp, env, lfo, lfoGain, ...extra]) n.disconnect();
  });
}

export function drumHit(win, { ctx, t0, out, noiseBuf, vel }) {
  const v = Number.isFinite(vel) ? Math.min(1, Math.max(0.05, vel / 127)) : 0.6;
  const src = ctx.createBufferSource();
  src.buffer = noiseBuf;
  const bp = ctx.createBiquadFilter();
  bp.type = 'bandpass';
  bp.frequency.value = 900;
  bp.Q.value = 1.2;
  const env = ctx.createGain();
  param(env.gain, [
    ['set', 0, t0],
    ['ramp', 0.55 * v, t0 + 0.005],
    ['ramp', 0, t0 + 0.09],
  ]);
  src.connect(bp);
  bp.connect(env);
  env.connect(out);
  src.start(t0);
  src.stop(t0 + 0.11);
  trackMidiNode(win, src, () => {
    bp.disconnect();
    env.disconnect();
  });
}

export function backgroundSine(win, { ctx, note, t0, t1, out, vel }) {
  const v = Number.isFinite(vel) ? Math.min(1, Math.max(0.05, vel / 127)) : 0.75;
  const osc = ctx.createOscillator();
  osc.type = 'sine';
  osc.frequency.value = midiFreq(Math.min(127, Math.max(0, note)));
  const env = ctx.createGain();
  param(env.gain, [
    ['set', 0, t0],
    ['ramp', 0.35 * v, t0 + 0.01],
    ['ramp', 0, t1],
  ]);
  osc.connect(env);
  env.connect(out);
  osc.start(t0);
  osc.stop(t1 + 0.02);
  trackMidiNode(win, osc, () => env.disconnect());
}

export { midiFreq };
