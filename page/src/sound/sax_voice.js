// The built-in saxophone voice: sawtooth pair → shaper → three formants, breath noise, tone filters, envelope.
import { cachedCurve, __makeSaxShaperCurve } from './shaper_curves.js';
import { chain, disconnectWhenEnded, makeFilter, makeGain, makeNoise, makeOsc, makeShaper } from './nodes.js';

/** Per type: formants [Hz, Q] ×3, low-pass, breath level and band, vibrato, drive, envelope, second oscillator, EQ. */
export const SAX_TYPES = {
  soprano: {
    formants: [
      [980, 0.95],
      [1880, 0.9],
      [3600, 0.75],
    ],
    lowpass: 7600,
    breath: 0.008,
    breathBand: 2600,
    vibHz: 5.9,
    vibCents: 20,
    k: 9.2,
    sustain: 0.74,
    attack: 0.016,
    release: 0.22,
    osc2: 'square',
    mix2: 0.18,
    detune2: -7,
    lowShelfDb: -2.0,
    highShelfDb: 4.5,
    presenceHz: 3100,
    presenceDb: 3.2,
  },
  alto: {
    formants: [
      [740, 1.05],
      [1320, 0.98],
      [2700, 0.82],
    ],
    lowpass: 5000,
    breath: 0.0088,
    breathBand: 1950,
    vibHz: 5.4,
    vibCents: 16,
    k: 8.0,
    sustain: 0.76,
    attack: 0.02,
    release: 0.26,
    osc2: 'triangle',
    mix2: 0.14,
    detune2: -6,
    lowShelfDb: 0.4,
    highShelfDb: 2.2,
    presenceHz: 2400,
    presenceDb: 2.6,
  },
  tenor: {
    formants: [
      [640, 1.1],
      [1180, 1.02],
      [2480, 0.86],
    ],
    lowpass: 4200,
    breath: 0.0095,
    breathBand: 1800,
    vibHz: 5.2,
    vibCents: 14,
    k: 7.4,
    sustain: 0.78,
    attack: 0.022,
    release: 0.28,
    osc2: 'triangle',
    mix2: 0.12,
    detune2: -5,
    lowShelfDb: 1.2,
    highShelfDb: 1.2,
    presenceHz: 2100,
    presenceDb: 2.0,
  },
  baritone: {
    formants: [
      [520, 1.18],
      [980, 1.08],
      [2120, 0.9],
    ],
    lowpass: 3400,
    breath: 0.0105,
    breathBand: 1450,
    vibHz: 4.9,
    vibCents: 12,
    k: 6.9,
    sustain: 0.8,
    attack: 0.025,
    release: 0.32,
    osc2: 'triangle',
    mix2: 0.2,
    detune2: -4,
    lowShelfDb: 3.2,
    highShelfDb: -0.5,
    presenceHz: 1500,
    presenceDb: 1.5,
  },
  bass: {
    formants: [
      [440, 1.25],
      [860, 1.12],
      [1800, 0.94],
    ],
    lowpass: 2800,
    breath: 0.011,
    breathBand: 1200,
    vibHz: 4.6,
    vibCents: 10,
    k: 6.3,
    sustain: 0.82,
    attack: 0.028,
    release: 0.36,
    osc2: 'triangle',
    mix2: 0.28,
    detune2: -3,
    lowShelfDb: 5.0,
    highShelfDb: -2.0,
    presenceHz: 1100,
    presenceDb: 1.2,
  },
};
const FORMANT_GAINS = [0.92, 0.66, 0.42];

export function saxTypeParams(saxType) {
  return SAX_TYPES[saxType] ?? SAX_TYPES.alto;
}

/** Envelope of `out`: rise to 1, settle to sustain at 110 ms, hold to t1, release. */
export function scheduleSaxEnvelope(param, p, t0, t1) {
  param.setValueAtTime(0.0001, t0);
  param.exponentialRampToValueAtTime(1.0, t0 + Math.max(p.attack, 0.022));
  param.exponentialRampToValueAtTime(p.sustain, t0 + 0.11);
  param.setValueAtTime(p.sustain, Math.max(t0 + 0.11, t1));
  param.exponentialRampToValueAtTime(0.0001, t1 + p.release);
}

/** Times of the tail vibrato swell, or null when the option is off. */
export function tailVibratoPlan(p, t0, t1, vibTail) {
  if (!vibTail?.on) return null;
  const tail = Math.max(20, vibTail.tailMs || 180) / 1000;
  const rate = Math.max(0.1, vibTail.rateHz || p.vibHz);
  const depth = Math.max(1, vibTail.depthCents || p.vibCents);
  const noteEnd = Number.isFinite(vibTail.noteEnd) ? vibTail.noteEnd : t1;
  const tailStart = Math.max(t0, noteEnd - tail);
  return {
    rate,
    depth,
    riseFrom: Math.max(t0, tailStart - 0.03),
    peakAt: tailStart,
    endAt: Math.min(noteEnd + 0.02, t1),
    stopAt: Math.min(t1 + 0.05, noteEnd + 0.12),
  };
}

function addTailVibrato(ctx, plan, t0, target) {
  const lfo = makeOsc(ctx, 'sine', plan.rate);
  const depth = makeGain(ctx, 0);
  depth.gain.setValueAtTime(0, t0);
  depth.gain.setValueAtTime(0, plan.riseFrom);
  depth.gain.linearRampToValueAtTime(plan.depth, plan.peakAt);
  depth.gain.linearRampToValueAtTime(0, plan.endAt);
  lfo.connect(depth).connect(target);
  lfo.start(t0);
  lfo.stop(plan.stopAt);
  return { lfo, depth };
}

export function __createSaxVoice(ctx, saxType, freq, t0, t1, dest, noiseBuf, opt = {}) {
  const p = saxTypeParams(saxType);
  const osc = makeOsc(ctx, 'sawtooth', freq);
  const osc2 = makeOsc(ctx, p.osc2, freq, p.detune2);
  const osc2Gain = makeGain(ctx, Math.min(0.6, Math.max(0, p.mix2)));
  const pre = makeGain(ctx, 1);
  osc.connect(pre);
  chain(osc2, osc2Gain, pre);
  const shaper = makeShaper(
    ctx,
    cachedCurve(`${saxType in SAX_TYPES ? saxType : 'alto'}:${p.k}`, () => __makeSaxShaperCurve(p.k)),
    '2x',
  );
  pre.connect(shaper);
  const mix = makeGain(ctx, 1);
  const formants = p.formants.map(([f, q], i) => {
    const bp = makeFilter(ctx, 'bandpass', f, q);
    const g = makeGain(ctx, FORMANT_GAINS[i]);
    chain(shaper, bp, g, mix);
    return [bp, g];
  });
  let noise = null;
  const breathNodes = [];
  if (noiseBuf) {
    noise = makeNoise(ctx, noiseBuf, true);
    breathNodes.push(
      makeFilter(ctx, 'highpass', 380, 0.7),
      makeFilter(ctx, 'bandpass', p.breathBand, 0.95),
      makeGain(ctx, p.breath),
    );
    chain(noise, ...breathNodes, mix);
  }
  const lp = makeFilter(ctx, 'lowpass', p.lowpass, 0.75);
  const lowShelf = makeFilter(ctx, 'lowshelf', 180, undefined, p.lowShelfDb);
  const presence = makeFilter(ctx, 'peaking', p.presenceHz, 0.9, p.presenceDb);
  const highShelf = makeFilter(ctx, 'highshelf', 2800, undefined, p.highShelfDb);
  const out = makeGain(ctx, 0.0001);
  chain(mix, lp, lowShelf, presence, highShelf, out, dest);
  const vib = makeOsc(ctx, 'sine', p.vibHz);
  const vibDepth = makeGain(ctx, p.vibCents);
  chain(vib, vibDepth, osc.detune);
  const tailPlan = tailVibratoPlan(p, t0, t1, opt?.vibTail);
  const tailVib = tailPlan ? addTailVibrato(ctx, tailPlan, t0, osc.detune) : null;
  scheduleSaxEnvelope(out.gain, p, t0, t1);
  const stopAt = t1 + p.release + 0.1;
  for (const s of [osc, osc2, vib, noise]) {
    if (!s) continue;
    s.start(t0);
    s.stop(stopAt);
  }
  const nodes = [
    osc2Gain,
    pre,
    shaper,
    mix,
    ...formants.flat(),
    ...breathNodes,
    lp,
    lowShelf,
    presence,
    highShelf,
    vibDepth,
    ...(tailVib ? [tailVib.lfo, tailVib.depth] : []),
  ];
  disconnectWhenEnded([osc, osc2, vib, noise, tailVib?.lfo], [...nodes, out]);
  return { out, nodes, osc, osc2, vib, noise };
}
