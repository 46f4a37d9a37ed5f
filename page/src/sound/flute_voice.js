// The built-in concert flute: three sine partials with vibrato and filtered breath.
import { chain, disconnectWhenEnded, makeFilter, makeGain, makeNoise, makeOsc } from './nodes.js';

const PARTIALS = [
  [1, 0.6],
  [2, 0.18],
  [3, 0.07],
];
/** Level of the last stage, which sets the flute's loudness against the other voices. */
export const FLUTE_OUTPUT_LEVEL = 0.55;

export function scheduleFluteEnvelope(param, t0, t1) {
  param.setValueAtTime(0.0001, t0);
  param.exponentialRampToValueAtTime(1.0, t0 + 0.03);
  param.setTargetAtTime(0.7, t0 + 0.03, 0.06);
  param.setTargetAtTime(0.0001, t1, 0.1);
}

export function __createFluteVoice(ctx, freq, t0, t1, dest, noiseBuf) {
  const out = makeGain(ctx, 0.0001);
  const vib = makeOsc(ctx, 'sine', 5.3);
  const vibDepth = makeGain(ctx, 8);
  vib.connect(vibDepth);
  const oscs = PARTIALS.map(([mult, level]) => {
    const o = makeOsc(ctx, 'sine', freq * mult);
    const g = makeGain(ctx, level);
    chain(o, g, out);
    vibDepth.connect(o.detune);
    return [o, g];
  });
  let noise = null;
  const breathNodes = [];
  if (noiseBuf) {
    noise = makeNoise(ctx, noiseBuf, true);
    breathNodes.push(makeFilter(ctx, 'highpass', 900), makeFilter(ctx, 'bandpass', 3500, 0.8), makeGain(ctx, 0.06));
    chain(noise, ...breathNodes, out);
  }
  const tone = [makeFilter(ctx, 'highpass', 140, 0.25), makeFilter(ctx, 'lowpass', 10000, 0.35)];
  const level = makeGain(ctx, FLUTE_OUTPUT_LEVEL);
  chain(out, ...tone, level, dest);
  scheduleFluteEnvelope(out.gain, t0, t1);
  const stopAt = Math.max(t1 + 0.15, t0 + 0.2);
  const sources = [...oscs.map(([o]) => o), vib, noise];
  for (const s of sources) {
    if (!s) continue;
    s.start(t0);
    s.stop(stopAt);
  }
  disconnectWhenEnded(sources, [out, vibDepth, ...oscs.map(([, g]) => g), ...breathNodes, ...tone, level]);
  return { out, osc: oscs[0][0], vib, noise };
}
