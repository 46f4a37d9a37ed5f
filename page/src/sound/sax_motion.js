// The sustain animation of one lead note: controller stages, and without a user shape an attack bend,
// a pitch-bend vibrato and a cry; plus the lift of the output chain. Planned as timed events.
import { clamp, clamp01, roundHalfUp } from './note_names.js';
import { centsToBend, BEND_CENTRE } from './sax_body.js';

const pick = (kind, tenor, alto) => (kind === 'tenor' ? tenor : alto);
const nonEmpty = (x) => Array.isArray(x) && x.length > 0;

export function hasUserShape(opts) {
  if (!opts || typeof opts !== 'object') return false;
  return (
    nonEmpty(opts.pbSchedule) ||
    nonEmpty(opts.ccSchedule) ||
    typeof opts.pbOn === 'number' ||
    (Array.isArray(opts.pbOn) && opts.pbOn.length > 0) ||
    nonEmpty(opts.ccOn)
  );
}

function stageValues(kind, m, user) {
  const modBase = user ? roundHalfUp(pick(kind, 8, 10) + m.dyn * 3) : roundHalfUp(pick(kind, 4, 5) + m.longAmt * 3);
  const modPeak = Math.max(
    modBase,
    Math.min(56, roundHalfUp(pick(kind, 24, 28) + m.dyn * 10 + m.longAmt * 12 - m.hi * 3)),
  );
  const exprBase = clamp(roundHalfUp(108 + m.dyn * 8 - m.hi * 2 - m.lo), 78, 127);
  const exprPeak = Math.max(exprBase, Math.min(127, roundHalfUp(exprBase + 6 + m.longAmt * 6)));
  const brightBase = clamp(roundHalfUp(pick(kind, 50, 56) + m.hi * 4 - m.lo * 4 + m.dyn * 4), 24, 110);
  const brightPeak = Math.max(brightBase, Math.min(110, roundHalfUp(brightBase + 4 + m.longAmt * 5 + m.dyn * 2)));
  const breathBase = clamp(roundHalfUp(pick(kind, 50, 44) + m.lo * 4 + m.dyn * 5), 18, 110);
  const breathPeak = Math.max(breathBase, Math.min(110, roundHalfUp(breathBase + 8 + m.longAmt * 6)));
  return { modBase, modPeak, exprBase, exprPeak, brightBase, brightPeak, breathBase, breathPeak };
}

function controllerStages(s, m, t0, t1, dur, ev) {
  const tA = t0 + Math.min(0.12, dur * 0.16);
  const tB = t0 + Math.min(0.34, dur * 0.4);
  const tC = t0 + Math.min(0.64, dur * 0.64);
  const tD = Math.min(t1 - 0.12, t0 + Math.min(0.96, dur * 0.84));
  const stage = (t, vals, offsets) =>
    vals.forEach((val, i) =>
      ev.push({ t: t + offsets[i], cc: [1, 11, 74, 2][i], val: clamp(roundHalfUp(val), 0, 127) }),
    );
  stage(tA, [s.modBase, s.exprBase, s.brightBase, s.breathBase], [0, 0, 0.02, 0.03]);
  const later = [0, 0.03, 0.05, 0.06];
  stage(tB, [s.modPeak, s.exprPeak, s.brightPeak, s.breathPeak], later);
  if (tC > tB + 0.08) {
    stage(
      tC,
      [
        Math.max(s.modBase + 5, s.modPeak - roundHalfUp(4 + m.dyn * 2)),
        Math.max(s.exprBase, s.exprPeak - roundHalfUp(2 + m.hi * 2)),
        Math.max(s.brightBase, s.brightPeak - roundHalfUp(3 + m.lo * 2)),
        Math.max(s.breathBase, s.breathPeak - roundHalfUp(3 + m.hi * 2)),
      ],
      later,
    );
  }
  if (tD > tC + 0.08) {
    stage(tD, [Math.max(0, roundHalfUp(s.modPeak * 0.6)), s.exprBase, s.brightBase, s.breathBase], later);
  }
}

function pitchMotion(kind, m, t0, t1, dur, ev) {
  const bend = -clamp(roundHalfUp(pick(kind, 11, 13) + m.dyn * 7 + m.longAmt * 6 - m.hi * 3 + m.lo * 2), 8, 38);
  const lift = clamp(roundHalfUp(pick(kind, 5, 6) + m.dyn * 2 + m.longAmt * 2 - m.hi), 4, 12);
  ev.push(
    { t: t0 + 0.002, pb: centsToBend(bend) },
    { t: t0 + Math.min(0.05, 0.028 + dur * 0.06), pb: centsToBend(lift) },
    { t: t0 + Math.min(0.085, 0.055 + dur * 0.1), pb: BEND_CENTRE },
  );
  const vibStart = t0 + Math.min(0.24, dur * 0.28);
  const vibEnd = Math.min(t1 - 0.1, t0 + Math.min(1.2, 0.34 + dur * 0.6));
  if (!(vibEnd > vibStart + 0.14)) return;
  const amp = clamp(roundHalfUp(pick(kind, 8, 10) + m.dyn * 3 + m.longAmt * 8 - m.hi), 5, 24);
  let t = vibStart;
  for (let i = 0; t <= vibEnd; i += 1, t += 0.085) {
    ev.push({ t, pb: centsToBend(Math.sin(i * 0.92 + m.hashA * 0.8) * amp * (i % 3 === 0 ? 0.82 : 1)) });
  }
  if (m.longAmt > 0.28) {
    const cryAt = Math.max(vibStart + 0.1, Math.min(vibEnd - 0.08, t0 + 0.42 + m.longAmt * 0.18));
    const cry = clamp(roundHalfUp(pick(kind, 5, 7) + m.dyn * 3 + m.longAmt * 4 + m.hashB * 2), 4, 15);
    ev.push({ t: cryAt, pb: centsToBend(cry) }, { t: cryAt + 0.09, pb: BEND_CENTRE });
  }
  ev.push({ t: vibEnd + 0.02, pb: BEND_CENTRE });
}

function outputLift(kind, m, t0, t1, dur, ev) {
  const liftAt = t0 + Math.min(0.4, dur * pick(kind, 0.44, 0.48));
  const settleAt = Math.min(t1 - 0.1, liftAt + 0.26 + m.longAmt * 0.1);
  if (!(settleAt > liftAt + 0.08)) return;
  ev.push(
    { t: liftAt, out: 'body', vel: Math.min(127, m.v + 10), phase: 'attack' },
    { t: liftAt + 0.03, out: 'bloom', vel: Math.min(127, m.v + 8) },
    { t: settleAt, out: 'body', vel: m.v, phase: 'sustain' },
  );
}

/**
 * Events of the sustain motion: {t, cc, val}, {t, pb} and {t, out: 'body'|'bloom', vel, phase}; times in seconds
 * of the audio clock. `canBend` is false when the synthesizer has no pitch bend.
 */
export function planSaxSustainMotion(kind, midiNote, vel, t0, t1, opts, canBend = true) {
  const dur = Math.max(0.01, t1 - t0);
  if (dur < 0.18) return [];
  const note = clamp(Math.trunc(midiNote), 38, 92);
  const v = clamp(Math.trunc(vel), 1, 127);
  const ms = Math.floor(t0 * 1000);
  const m = {
    note,
    v,
    dyn: clamp01((v - 48) / 60),
    longAmt: clamp01((dur - 0.3) / 1.4),
    hi: clamp01((note - 72) / 16),
    lo: clamp01((60 - note) / 18),
    hashA: Math.abs(Math.sin((note * 71 + ms * 5 + v * 3) * 0.013)),
    hashB: Math.abs(Math.sin((note * 37 + ms * 9 + v * 7) * 0.009)),
  };
  const user = hasUserShape(opts);
  const ev = [];
  controllerStages(stageValues(kind, m, user), m, t0, t1, dur, ev);
  if (!user && canBend) pitchMotion(kind, m, t0, t1, dur, ev);
  outputLift(kind, m, t0, t1, dur, ev);
  return ev;
}
