// Per-note lead options of a saxophone line: legato detection with controller settling, and the generic
// pitch shape (scoop, glide, lift, lip, fall) for pieces that were not generated.
import { report } from '../core/report.js';
import { clamp, clamp01, roundHalfUp } from './note_names.js';
import { __sfMakeSaxBodyProfile, centsToBend, numOr, semitonesToBend, BEND_CENTRE } from './sax_body.js';

const FALLBACK = () => ({
  phase: 'attack',
  allowLegato: false,
  gapPrev: 9,
  gapNext: 9,
  interval: null,
  dyn: 0,
  longAmt: 0,
  ccOn: [[68, 127]],
  ccSchedule: [],
});

function isLegato(hasPrev, absIv, gapPrev, dur, loosen) {
  if (!hasPrev) return false;
  if (absIv === 0 && gapPrev <= 0.11) return true;
  if (gapPrev < -0.012 - 0.01 * loosen || gapPrev > 0.118 + 0.02 * loosen) return false;
  return (
    absIv <= 2 ||
    (absIv <= 5 && dur >= 0.06) ||
    (absIv <= 8 && gapPrev <= 0.07 + 0.015 * loosen && dur >= 0.08) ||
    (absIv <= 12 && gapPrev <= 0.04 && dur >= 0.11)
  );
}

export function __sfBuildSaxTransitionDirectives(kind, midiNote, vel, t0, t1, nextT0, prevNote, prevEnd, extra) {
  try {
    const note = clamp(Math.trunc(midiNote), 36, 96);
    const v = clamp(Math.trunc(vel), 1, 127);
    const dur = Math.max(0.01, t1 - t0);
    const gapPrev = Number.isFinite(prevEnd) ? t0 - prevEnd : 9;
    const hasPrev = Number.isFinite(prevNote);
    const interval = hasPrev ? Math.trunc(prevNote) - note : null;
    const absIv = interval === null ? 99 : Math.abs(interval);
    const gapNext = Number.isFinite(nextT0) ? nextT0 - t1 : 9;
    const dyn = clamp01((v - 54) / 54);
    const longAmt = clamp01((dur - 0.24) / 0.95);
    const loosen = clamp01(numOr(extra?.legatoBias, 0));
    const legato = isLegato(hasPrev, absIv, gapPrev, dur, loosen);
    const phase = legato ? 'legato' : 'attack';
    const p0 = __sfMakeSaxBodyProfile(kind, note, v, phase);
    const p1 = __sfMakeSaxBodyProfile(kind, note, v, 'sustain');
    const ccOn = [
      [68, 127],
      [2, p0.breath],
      [11, p0.expr],
      [71, p0.resonance],
      [74, p0.brightness],
      [73, p0.attack],
      [72, p0.release],
      [91, p0.reverb],
      [93, p0.chorus],
    ];
    const settleAt = t0 + clamp((legato ? 0.038 : 0.05) + dur * 0.03, 0.03, 0.08);
    const ccSchedule = [
      [2, p1.breath],
      [11, p1.expr],
      [71, p1.resonance],
      [74, p1.brightness],
      [73, p1.attack],
      [72, p1.release],
    ].map(([cc, val], i) => ({ t: settleAt + i * 0.008, cc, val }));
    if (legato) {
      const keepAt = t0 + clamp(0.016 + 0.01 * longAmt, 0.014, 0.04);
      ccSchedule.unshift(
        { t: keepAt, cc: 11, val: Math.max(p0.expr, Math.min(127, p0.expr + 3)) },
        { t: keepAt, cc: 2, val: Math.max(p0.breath, Math.min(110, p0.breath + (kind === 'tenor' ? 4 : 5))) },
      );
    } else if (gapNext > 0.11 && dur >= 0.2) {
      const tailAt = Math.max(t0 + 0.08, t1 - Math.min(0.12, 0.06 + dur * 0.12));
      ccSchedule.push(
        { t: tailAt, cc: 11, val: clamp(p1.expr - 4, 74, 127) },
        { t: tailAt + 0.03, cc: 2, val: clamp(p1.breath - 3, 20, 110) },
      );
    }
    return { phase, allowLegato: legato, gapPrev, gapNext, interval, dyn, longAmt, ccOn, ccSchedule };
  } catch (error) {
    report('saxophone transition', error);
    return FALLBACK();
  }
}

const pick = (kind, tenor, alto) => (kind === 'tenor' ? tenor : alto);

function legatoShape(kind, tr, t0, dur, hashA, pb) {
  const iv = tr.interval ?? 0;
  const a = Math.abs(iv);
  const onBend = semitonesToBend(iv * clamp(0.72 + (a <= 2 ? 0.1 : 0) + tr.longAmt * 0.05, 0.6, 0.92));
  const glide = clamp(0.044 + a * 0.007 + Math.max(0, tr.gapPrev) * 0.28 + tr.longAmt * 0.018, 0.045, 0.135);
  pb.push({ t: t0 + glide, val: BEND_CENTRE });
  if (dur >= 0.22 && a >= 3 && hashA < 0.58) {
    const lift = clamp(roundHalfUp(pick(kind, 4, 5) + tr.dyn * 2 + tr.longAmt * 2), 3, 9);
    pb.push(
      { t: t0 + glide + 0.035, val: centsToBend(iv > 0 ? -lift : lift) },
      { t: t0 + glide + 0.085, val: BEND_CENTRE },
    );
  }
  return onBend;
}

function attackShape(kind, tr, t0, dur, hi, lo, pb) {
  const scoop = -clamp(roundHalfUp(pick(kind, 12, 14) + tr.dyn * 11 + tr.longAmt * 8 - hi * 4 + lo * 3), 10, 48);
  const lift = clamp(roundHalfUp(pick(kind, 5, 6) + tr.dyn * 2 + tr.longAmt * 2 - hi), 4, 12);
  pb.push(
    { t: t0 + Math.min(0.052, 0.026 + dur * 0.05), val: centsToBend(lift) },
    { t: t0 + Math.min(0.085, 0.055 + dur * 0.1), val: BEND_CENTRE },
  );
  return centsToBend(scoop);
}

export function __sfBuildGenericSaxPitchShape(kind, midiNote, vel, t0, t1, nextT0, prevNote, prevEnd) {
  try {
    const dur = Math.max(0.01, t1 - t0);
    if (!(dur > 0.05)) return null;
    const note = clamp(Math.trunc(midiNote), 36, 96);
    const v = clamp(Math.trunc(vel), 1, 127);
    const hi = clamp01((note - 74) / 16);
    const lo = clamp01((60 - note) / 18);
    const ms = Math.floor(t0 * 1000);
    const hashA = Math.abs(Math.sin((note * 83 + ms * 7 + v * 5) * 0.011));
    const hashB = Math.abs(Math.sin((note * 29 + ms * 11 + v * 3) * 0.017));
    const tr = __sfBuildSaxTransitionDirectives(kind, note, v, t0, t1, nextT0, prevNote, prevEnd, {
      legatoBias: 0.18,
      mode: 'generic',
    });
    const pb = [];
    const legato = tr.allowLegato && dur >= 0.06;
    const pbOn = legato ? legatoShape(kind, tr, t0, dur, hashA, pb) : attackShape(kind, tr, t0, dur, hi, lo, pb);
    if (!tr.allowLegato && dur >= 0.42 && hashB < 0.52 + tr.longAmt * 0.18) {
      const at = Math.max(t0 + 0.1, Math.min(t0 + 0.28, t1 - 0.16));
      const up = clamp(roundHalfUp(pick(kind, 6, 7) + tr.dyn * 4 + tr.longAmt * 5), 4, 16);
      pb.push({ t: at, val: centsToBend(up) }, { t: at + 0.09, val: BEND_CENTRE });
    }
    if (!tr.allowLegato && tr.gapNext > 0.11 && dur >= 0.2) {
      const at = Math.max(t0 + 0.08, t1 - Math.min(0.12, 0.06 + dur * 0.12));
      const down = clamp(roundHalfUp(pick(kind, 12, 10) + tr.dyn * 8 + tr.longAmt * 9 - hi * 2), 8, 34);
      pb.push({ t: at, val: centsToBend(-down) });
    }
    pb.push({ t: t1 + 0.018, val: BEND_CENTRE });
    const pbSchedule = pb
      .map((e, i) => [e, i])
      .sort((a, b) => a[0].t - b[0].t || a[1] - b[1])
      .map(([e]) => e);
    return {
      pbOn,
      pbSchedule,
      saxPhase: tr.phase,
      ccOn: tr.ccOn,
      ccSchedule: tr.ccSchedule,
      allowLegato: tr.allowLegato,
    };
  } catch (error) {
    report('saxophone pitch shape', error);
    return null;
  }
}
