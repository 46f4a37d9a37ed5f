// The built-in guitar in three kinds: plucked envelope, two oscillators, pick noise, optional overdrive.
import { cachedCurve, __makeGuitarShaperCurve } from './shaper_curves.js';
import { chain, disconnectWhenEnded, makeFilter, makeGain, makeNoise, makeOsc, makeShaper } from './nodes.js';

export const GUITAR_KINDS = {
  guitar_clean: {
    decay: 0.18,
    sustain: 0.1,
    osc: 'sawtooth',
    harm: 0.22,
    pick: 0.14,
    lowpass: 3800,
    shelfDb: 2,
    drive: false,
  },
  guitar_overdrive: {
    decay: 0.18,
    sustain: 0.16,
    osc: 'sawtooth',
    harm: 0.35,
    pick: 0.14,
    lowpass: 4600,
    shelfDb: 4,
    drive: true,
  },
  guitar_acoustic: {
    decay: 0.22,
    sustain: 0.1,
    osc: 'triangle',
    harm: 0.22,
    pick: 0.18,
    lowpass: 3200,
    shelfDb: 2,
    drive: false,
  },
};

export function guitarKindParams(kind) {
  return GUITAR_KINDS[kind] ?? GUITAR_KINDS.guitar_clean;
}

export function scheduleGuitarEnvelope(param, p, t0, t1) {
  param.setValueAtTime(0.0001, t0);
  param.linearRampToValueAtTime(0.85, t0 + 0.004);
  param.exponentialRampToValueAtTime(Math.max(0.001, p.sustain), t0 + 0.004 + p.decay);
  param.exponentialRampToValueAtTime(0.0001, Math.max(t0 + 0.004 + p.decay + 0.1, t1 + 0.14));
}

/** The pick's click into `mix`; answers its source and the nodes it made. */
function addPick(ctx, p, noiseBuf, t0, mix) {
  const src = makeNoise(ctx, noiseBuf, false);
  const hp = makeFilter(ctx, 'highpass', 1200);
  const g = makeGain(ctx, 0.0001);
  g.gain.setValueAtTime(0.0001, t0);
  g.gain.linearRampToValueAtTime(p.pick, t0 + 0.002);
  g.gain.exponentialRampToValueAtTime(0.0001, t0 + 0.03);
  chain(src, hp, g, mix);
  src.start(t0);
  src.stop(t0 + 0.06);
  return { src, nodes: [hp, g] };
}

export function __createGuitarVoice(ctx, kind, freq, t0, t1, dest, noiseBuf) {
  const p = guitarKindParams(kind);
  const out = makeGain(ctx, 0.0001);
  out.connect(dest);
  scheduleGuitarEnvelope(out.gain, p, t0, t1);
  const mix = makeGain(ctx, 1);
  const osc = makeOsc(ctx, p.osc, freq);
  const osc2 = makeOsc(ctx, 'triangle', freq * 2, -8);
  const levels = [makeGain(ctx, 0.85), makeGain(ctx, p.harm)];
  chain(osc, levels[0], mix);
  chain(osc2, levels[1], mix);
  const pick = noiseBuf ? addPick(ctx, p, noiseBuf, t0, mix) : null;
  const lowpass = makeFilter(ctx, 'lowpass', p.lowpass, 0.8);
  const drive = p.drive
    ? makeShaper(
        ctx,
        cachedCurve('od:14', () => __makeGuitarShaperCurve(14)),
        '2x',
      )
    : null;
  if (drive) chain(mix, drive, lowpass);
  else mix.connect(lowpass);
  const shelf = makeFilter(ctx, 'highshelf', 2500, undefined, p.shelfDb);
  chain(lowpass, shelf, out);
  const stopAt = Math.max(t0 + 0.12, t1 + 0.2);
  for (const o of [osc, osc2]) {
    o.start(t0);
    o.stop(stopAt);
  }
  const nodes = [out, mix, ...levels, ...(pick?.nodes ?? []), lowpass, shelf];
  if (drive) nodes.push(drive);
  disconnectWhenEnded([osc, osc2, pick?.src], nodes);
  return { out, osc, osc2, pick: pick?.src ?? null };
}
