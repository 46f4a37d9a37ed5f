// The numbers of the lead saxophone chain: how hot and long a note is, its static gains, scoop, attack transient and
// echo send.
import { clamp } from '../core/dom.js';
const clamp01 = (v) => clamp(v, 0, 1);

/** A pitch-bend value (0..16383, centre 8192) in cents over a 2-semitone range. */
export const bendCents = (v) => clamp(((Number(v) - 8192) / 8192) * 200, -250, 250);

function peaks(o) {
  const peak = { 1: 0, 74: 0 };
  const see = (cc, v) => {
    if (cc in peak) peak[cc] = Math.max(peak[cc], clamp(Number(v) || 0, 0, 127));
  };
  for (const p of Array.isArray(o?.ccOn) ? o.ccOn : []) see(p?.[0], p?.[1]);
  for (const e of Array.isArray(o?.ccSchedule) ? o.ccSchedule : []) see(e?.cc, e?.val);
  return peak;
}

function bases(o) {
  const out = { 1: 0, 2: 0, 74: 62 };
  for (const p of Array.isArray(o?.ccOn) ? o.ccOn : []) if (p?.[0] in out) out[p[0]] = clamp(Number(p[1]) || 0, 0, 127);
  return out;
}

/** note: { t0, t1Eff, vel, leadOpts }. */
export function leadAmounts({ t0, t1Eff, vel, leadOpts }) {
  const dur = Math.max(0.01, t1Eff - t0);
  const long = clamp01((dur - 0.34) / 0.95);
  const peak = peaks(leadOpts);
  const hot = clamp01(
    0.24 * Math.max(0, (vel - 84) / 34) + 0.46 * long + (0.34 * peak[1]) / 127 + (0.2 * peak[74]) / 127,
  );
  const gritBase = clamp(
    0.038 + 0.068 * clamp01((vel - 84) / 34) + 0.034 * clamp01((t1Eff - t0 - 0.38) / 0.62),
    0.024,
    0.165,
  );
  return {
    dur,
    long,
    hot,
    gritBase,
    bases: bases(leadOpts),
    boost: clamp(0.09 * long + 0.12 * hot, 0, 0.3),
    gains: {
      presence: clamp(2.4 + 1.8 * hot + 1.0 * long, 2.0, 6.2),
      body: clamp(1.0 + 1.3 * long + 0.7 * hot, 0.6, 3.0),
      bite: clamp(2.4 + 2.8 * hot + 1.9 * long, 1.5, 7.2),
      air: clamp(1.4 + 2.4 * hot + 1.1 * long, 0.8, 5.2),
    },
  };
}

/** The pitch scoop at the start: cents below and seconds to rise. */
export function scoop(vel, dur, bent) {
  const d = clamp01((dur - 0.28) / 0.9);
  const cents = clamp((7 + 9 * clamp01((vel - 82) / 40) + 4 * d) * (bent ? 0.65 : 1), 5, 20);
  return { cents, time: clamp(0.02 + 0.018 * d, 0.012, 0.06) };
}

/**
 * The attack transient: start and settle values of presence, bite, air and grit, the envelope's peak and settle, and
 * its end tA. A note shorter than its transient settles at its end, so the hold and fall follow the transient.
 */
export function transient({ vel, hot, long, gritBase, bases: b, boost, g0, t0, attack, endT }) {
  const a = clamp(0.02 + 0.015 * clamp01((vel - 78) / 42), 0.012, 0.055);
  const bite = clamp01(0.2 + 0.34 * clamp01((vel - 84) / 34) + 0.18 * hot);
  const cry = clamp01((0.55 * b[74]) / 127 + (0.2 * b[1]) / 127);
  return {
    tA: Math.max(t0 + attack, Math.min(t0 + a, endT)),
    presence: [
      clamp(2.7 + 2.0 * hot + 2.4 * bite + 1.0 * cry, 2.0, 8.4),
      clamp(2.4 + 1.8 * hot + 1.0 * long, 2.0, 6.2),
    ],
    bite: [
      clamp(2.8 + 2.6 * hot + 1.4 * long + 2.8 * bite + 1.1 * cry, 1.6, 9.2),
      clamp(2.4 + 2.8 * hot + 1.9 * long, 1.5, 7.2),
    ],
    air: [
      clamp(1.5 + 2.3 * hot + 1.0 * long + 1.7 * cry + 0.8 * bite, 0.8, 6.0),
      clamp(1.4 + 2.4 * hot + 1.1 * long, 0.8, 5.2),
    ],
    grit: [
      Math.max(gritBase, Math.min(0.34, gritBase + 0.055 + 0.09 * bite + 0.04 * cry)),
      clamp(gritBase + (0.2 * b[1]) / 127 + 0.06 * long + 0.03 * hot, 0.03, 0.34),
    ],
    peak: clamp(g0 * clamp(1.03 + 0.08 * bite + 0.05 * cry, 1.0, 1.22), 0.0001, 1.38),
    settle: clamp(g0 * (1 + boost), 0.0001, 1.25),
  };
}

/** The echo send of a lead note: 0.11..0.60. */
export function sendAmount({ t0, t1Eff, vel, leadOpts }) {
  const dur = Math.max(0.01, t1Eff - t0);
  const longFx = clamp01((dur - 0.34) / 0.95);
  const sched = Array.isArray(leadOpts?.ccSchedule) ? leadOpts.ccSchedule : [];
  const bends = Array.isArray(leadOpts?.pbSchedule) ? leadOpts.pbSchedule.length : 0;
  const hotFx = clamp01(
    0.22 * clamp01((vel - 88) / 34) +
      0.4 * longFx +
      0.035 * sched.filter((e) => e?.cc === 1 || e?.cc === 74).length +
      Math.min(0.12, 0.03 * bends),
  );
  const amount =
    0.15 + 0.13 * clamp01((vel - 82) / 42) + 0.18 * clamp01((dur - 0.28) / 1.05) + 0.13 * longFx + 0.08 * hotFx;
  return clamp(amount, 0.11, 0.6);
}
