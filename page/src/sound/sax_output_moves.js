// Movements of the saxophone output chain: rest and stop states, the per-note body, the bloom and the growl.
import { report } from '../core/report.js';
import { __sfMakeSaxOutputBodyProfile, growlStageValues, planSaxGrowl } from './sax_output_profile.js';
import { msUntil, recordTimer } from './record_timers.js';

const nowOf = (rec) => rec?.ctx?.currentTime ?? rec?.fx?.ctx?.currentTime ?? 0;

// A move that fails is reported and the others go on. Each lead note makes dozens of them: no function is made per
// move.
function setAt(param, v, t) {
  try {
    param.setValueAtTime(v, t);
  } catch (error) {
    report('sax_output_moves: setValueAtTime', error);
  }
}
function target(param, v, t, tc) {
  try {
    param.setTargetAtTime(v, t, tc);
  } catch (error) {
    report('sax_output_moves: setTargetAtTime', error);
  }
}
function linear(param, v, t) {
  try {
    param.linearRampToValueAtTime(v, t);
  } catch (error) {
    report('sax_output_moves: linearRampToValueAtTime', error);
  }
}
function cancel(param, t) {
  try {
    param.cancelScheduledValues(t);
  } catch (error) {
    report('sax_output_moves: cancelScheduledValues', error);
  }
}

function kindFor(rec, kind) {
  if (kind === 'alto' || kind === 'tenor') return kind;
  try {
    return rec?.selectedKind?.() === 'tenor' ? 'tenor' : 'alto';
  } catch {
    /* no instrument choice readable: alto */
    return 'alto';
  }
}

const LEVELS = ['dry', 'wet', 'delayMix', 'fbGain', 'growlMix', 'growlNoiseGain', 'growlLfoDepth'];
const STOP_FADES = [
  ['wet', 0.0001, 0.012],
  ['delayMix', 0.0001, 0.012],
  ['fbGain', 0.0001, 0.01],
  ['growlMix', 0.0001, 0.014],
  ['growlNoiseGain', 0.0001, 0.016],
  ['growlLfoDepth', 0, 0.018],
];

// The three peaks: [node, frequency field, Q, gain field].
const PEAKS = [
  ['bodyPeak', 'bodyFreq', 0.9, 'bodyGain'],
  ['nasalPeak', 'nasalFreq', 1.06, 'nasalGain'],
  ['ringPeak', 'ringFreq', 1.18, 'ringGain'],
];

function setFilters(fx, p, t, move) {
  move(fx.hp.frequency, p.hpFreq, 0.03);
  move(fx.hp.Q, 0.62, 0.03);
  move(fx.lowShelf.frequency, p.lowShelfFreq, 0.03);
  move(fx.lowShelf.gain, p.lowShelfGain, 0.04);
  for (let i = 0; i < PEAKS.length; i += 1) {
    const peak = PEAKS[i];
    const node = fx[peak[0]];
    move(node.frequency, p[peak[1]], 0.03);
    move(node.Q, peak[2], 0.03);
    move(node.gain, p[peak[3]], 0.04);
  }
  move(fx.delay.delayTime, p.delaySec, 0.025);
  move(fx.fbLP.frequency, p.lpFreq, 0.04);
  move(fx.fbHP.frequency, Math.max(160, p.hpFreq + 30), 0.04);
}

/** Rest state ("prepare", default) or stop state ("stop") of the chain from max(now + 0.001, atTime). */
export function __sfStabilizeSaxOutputFx(rec, kind, mode = 'prepare', atTime) {
  const fx = rec?.fx;
  if (!fx) return;
  const t = Math.max(nowOf(rec) + 0.001, Number.isFinite(atTime) ? atTime : 0);
  for (const name of LEVELS) if (fx[name]) cancel(fx[name].gain, t);
  if (mode === 'stop') {
    for (const [name, v, tc] of STOP_FADES) if (fx[name]) target(fx[name].gain, v, t, tc);
    return;
  }
  const p = __sfMakeSaxOutputBodyProfile(kindFor(rec, kind), 60, 88);
  setAt(fx.dry.gain, Math.min(1.06, Math.max(0.96, p.dryGain)), t);
  setFilters(fx, p, t, (param, v) => setAt(param, v, t));
  setAt(fx.wet.gain, Math.max(0.0001, p.wetBase), t);
  setAt(fx.delayMix.gain, Math.max(0.0001, p.wetBase * 0.28), t);
  setAt(fx.fbGain.gain, Math.max(0.0001, p.fbBase), t);
  for (const name of ['growlMix', 'growlNoiseGain']) if (fx[name]) setAt(fx[name].gain, 0.0001, t);
  if (fx.growlLfoDepth) setAt(fx.growlLfoDepth.gain, 0, t);
}

export function __sfApplySaxOutputBody(rec, kind, midiNote, vel, phase) {
  const fx = rec?.fx;
  if (!fx) return;
  const p = __sfMakeSaxOutputBodyProfile(kind, midiNote, vel);
  const t = nowOf(rec) + 0.002;
  target(fx.dry.gain, p.dryGain, t, 0.03);
  setFilters(fx, p, t, (param, v, tc) => target(param, v, t, tc));
  const attack = phase === 'attack';
  const w = attack ? p.wetPeak : p.wetBase;
  const tc = attack ? 0.016 : 0.05;
  target(fx.wet.gain, w, t, tc);
  target(fx.delayMix.gain, w * 0.28, t, tc);
  target(fx.fbGain.gain, attack ? p.fbPeak : p.fbBase, t, tc);
}

export function __sfTriggerSaxOutputBloom(rec, kind, midiNote, vel) {
  const fx = rec?.fx;
  if (!fx) return;
  const p = __sfMakeSaxOutputBodyProfile(kind, midiNote, vel);
  const t = nowOf(rec) + 0.001;
  const bloom = t + 0.02;
  const settle = t + 0.18;
  for (const [name, start, peak, peakAt, rest, restAt] of [
    ['wet', Math.max(0.08, p.wetBase * 0.9), p.wetPeak, bloom, p.wetBase, settle],
    ['delayMix', Math.max(0.05, p.wetBase * 0.58), p.wetPeak * 0.42, bloom + 0.012, p.wetBase * 0.34, settle + 0.03],
    ['fbGain', Math.max(0.06, p.fbBase * 0.9), p.fbPeak, bloom + 0.01, p.fbBase, settle + 0.05],
  ]) {
    const g = fx[name].gain;
    cancel(g, t);
    setAt(g, start, t);
    linear(g, peak, peakAt);
    linear(g, rest, restAt);
  }
}

export function __sfApplySaxGrowlFx(rec, kind, midiNote, vel, amount, phase, atTime) {
  const fx = rec?.fx;
  if (!fx?.growlBp || !fx.growlMix) return;
  const v = growlStageValues(kind, midiNote, vel, amount, phase);
  const t = Math.max(nowOf(rec) + 0.001, Number.isFinite(atTime) ? atTime : 0);
  const r = v.release;
  const tc = (grow, rel) => (r ? rel : grow);
  target(fx.growlBp.frequency, v.bandHz, t, tc(0.02, 0.044));
  target(fx.growlBp.Q, v.bandQ, t, tc(0.02, 0.044));
  target(fx.growlTone.frequency, v.toneHz, t, tc(0.024, 0.048));
  target(fx.growlDrive.gain, v.drive, t, tc(0.02, 0.046));
  target(fx.growlMix.gain, v.mix, t, tc(0.022, 0.05));
  if (fx.growlNoiseGain) {
    target(fx.growlNoiseHP.frequency, v.noiseHpHz, t, tc(0.024, 0.048));
    target(fx.growlNoiseBP.frequency, v.noiseBandHz, t, tc(0.02, 0.044));
    target(fx.growlNoiseBP.Q, v.noiseBandQ, t, tc(0.02, 0.044));
    target(fx.growlNoiseTone.frequency, v.noiseToneHz, t, tc(0.024, 0.048));
    target(fx.growlNoiseGain.gain, v.noiseMix, t, tc(0.022, 0.052));
    target(fx.growlLfo.frequency, v.flutterHz, t, tc(0.02, 0.044));
    target(fx.growlLfoDepth.gain, v.flutterDepth, t, tc(0.024, 0.055));
  }
  if (r) return;
  target(fx.ringPeak.gain, v.ringDb, t, 0.022);
  target(fx.nasalPeak.gain, v.nasalDb, t, 0.024);
  target(fx.bodyPeak.gain, v.bodyDb, t, 0.026);
}

export function __sfScheduleSaxGrowlFx(rec, kind, midiNote, vel, t0, t1, opts) {
  const ctx = rec?.ctx ?? rec?.fx?.ctx;
  if (!ctx || !rec?.fx) return;
  for (const stage of planSaxGrowl(kind, vel, t0, t1, opts)) {
    recordTimer(rec, msUntil(ctx, stage.t), () =>
      __sfApplySaxGrowlFx(rec, kind, midiNote, vel, stage.amount, stage.phase, stage.t),
    );
  }
}
