// The lead's pitch curve in generated songs: glides from the previous note, lips, scoops, blooms and falls, with
// chances shaped by the note's expression and the song's style. Pure; the same note and time give the same curve.
import { clamp } from '../core/dom.js';

const cl = (x) => Math.min(1, Math.max(0, x));
const round = (x) => Math.floor(x + 0.5);
const word = (text, w) => new RegExp(`\\b${w}\\b`).test(String(text ?? '').toLowerCase());

/** The 14-bit bend of c cents with a range of +-2 semitones. */
export function bendOfCents(c) {
  return clamp(8192 + round((c / 200) * 8192), 0, 16383);
}

/** Style flags of a generated song's configuration. */
export function songStyle(cfg) {
  const family = String(cfg?.family ?? '').toUpperCase();
  const bpm = Number(cfg?.bpm) || 0;
  return {
    blues: word(cfg?.norm, 'blues') || cfg?.structure === '12-bar' || Number(cfg?.lengthBars) === 12,
    jazz: word(cfg?.norm, 'jazz') || family.startsWith('JAZZ'),
    rock: word(cfg?.norm, 'rock') || family.startsWith('ROCK'),
    bpm,
  };
}

const atLeast = (bpm, x) => bpm !== 0 && bpm >= x;
const below = (bpm, x) => bpm === 0 || bpm < x;

function expression(s, velocity, dur) {
  let e = 0.35 + 0.8 * cl((velocity - 72) / 52) + 0.65 * cl((dur - 0.35) / 0.7);
  if (s.blues) e *= 1.12;
  if (s.jazz) e *= 0.95;
  if (atLeast(s.bpm, 150)) e *= 0.78;
  return clamp(e, 0.3, 1.7);
}

function glide(pts, { t0, interval, gapPrev, expr, dur, B, s }) {
  const scale = clamp(0.76 + (Math.abs(interval) <= 2 ? 0.1 : 0) + 0.04 * cl(expr - 0.72), 0.62, 0.94);
  pts.on = bendOfCents(interval * scale * 100);
  const g = clamp(
    0.046 + Math.abs(interval) * 0.008 + Math.max(0, gapPrev) * 0.26 + 0.02 * cl(expr - 0.65),
    0.05,
    0.14,
  );
  pts.schedule.push({ t: t0 + g, val: 8192 });
  if (dur >= 0.22 && Math.abs(interval) >= 3 && B < 0.54 + 0.16 * cl(expr - 0.7)) {
    const l = clamp(round((s.jazz ? 4 : 5) + 3 * cl(expr - 0.7)), 3, 10);
    pts.schedule.push({ t: t0 + g + 0.034, val: bendOfCents(interval > 0 ? -l : l) }, { t: t0 + g + 0.082, val: 8192 });
  }
}

function scoopAndBloom(pts, { t0, expr, dur, A, B, s, good, p }) {
  let chance = p - 0.02;
  if (good) chance = Math.max(chance, 0.68);
  if (dur >= 0.1 && A < cl(chance)) {
    let limit = s.jazz ? 55 : 72;
    if (atLeast(s.bpm, 160)) limit = Math.min(limit, 52);
    pts.on = bendOfCents(-Math.min(limit, Math.max(14, round(14 + 38 * expr))));
    pts.schedule.push({ t: t0 + (dur >= 0.22 ? 0.06 : 0.05), val: 8192 });
    pts.bent = true;
  }
  if (!(dur >= 0.55 && expr > 0.7 && below(s.bpm, 170) && !s.jazz)) return;
  let bloom = 0.1 + 0.25 * cl(expr - 0.75) + 0.2 * cl((dur - 0.55) / 0.6) + (good ? 0.18 : 0);
  bloom = cl(bloom);
  if (B < bloom) {
    pts.schedule.push(
      { t: t0 + 0.12, val: bendOfCents(Math.min(14, round((s.blues ? 10 : 7) + 6 * cl(expr - 0.7)))) },
      { t: t0 + 0.18, val: 8192 },
    );
  }
}

function fall(pts, { t0, t1Eff, nextT0, expr, dur, B, s, good }) {
  const gapNext = Number.isFinite(nextT0) ? nextT0 - t1Eff : 9;
  if (!(gapNext > 0.12 && dur >= 0.2)) return;
  let chance =
    0.22 +
    0.38 * cl(expr - 0.6) +
    0.28 * cl((dur - 0.28) / 0.8) -
    (pts.bent ? 0 : 0.06) -
    (s.jazz ? 0.1 : 0) -
    (atLeast(s.bpm, 155) ? 0.08 : 0);
  if (good) chance = Math.max(chance, 0.7);
  if (!(B < cl(chance))) return;
  let limit = s.jazz ? 52 : 65;
  if (!pts.bent) limit = Math.min(limit, 58);
  if (atLeast(s.bpm, 165)) limit = Math.min(limit, 52);
  let cents = -Math.min(limit, Math.max(14, round(16 + 28 * expr)));
  if (s.blues) cents -= 5;
  if (s.jazz) cents += 4;
  pts.schedule.push({ t: Math.max(t0 + 0.07, t1Eff - (dur >= 0.8 ? 0.14 : 0.11)), val: bendOfCents(cents) });
}

/**
 * @param {object} n { note, velocity, t0, t1Eff, nextT0, prevNote, prevEnd, glideAllowed, style }
 * @returns {{pbOn: number, pbSchedule: {t: number, val: number}[]}}
 */
export function aiPitchCurve(n) {
  const s = n.style;
  const gapPrev = Number.isFinite(n.t0 - n.prevEnd) ? n.t0 - n.prevEnd : 9;
  const interval = Number.isFinite(n.prevNote) ? n.prevNote - n.note : 0;
  const dur = Math.max(0, n.t1Eff - n.t0);
  const expr = expression(s, n.velocity, dur);
  const ms = Math.floor(n.t0 * 1000);
  const A = Math.abs(Math.sin((n.note * 97 + ms * 13 + n.velocity) * 0.01));
  const B = Math.abs(Math.sin((n.note * 31 + ms * 7 + n.velocity) * 0.013));
  const good = dur >= 0.8 && expr > 1.02 && below(s.bpm, 165);
  let p =
    0.24 +
    0.29 * cl(expr - 0.5) +
    0.24 * cl((dur - 0.2) / 0.7) +
    (s.blues ? 0.06 : 0) +
    (s.rock ? 0.03 : 0) -
    (s.jazz ? 0.1 : 0) -
    (atLeast(s.bpm, 150) ? 0.08 : 0);
  p = cl(p);
  const pts = { on: 8192, schedule: [], bent: false };
  const ctx = { t0: n.t0, t1Eff: n.t1Eff, nextT0: n.nextT0, interval, gapPrev, expr, dur, A, B, s, good, p };
  if (n.glideAllowed) {
    let chance = p + 0.28 - (s.jazz ? 0.08 : 0) - (atLeast(s.bpm, 160) ? 0.08 : 0);
    if (good) chance = Math.max(chance, 0.84);
    if (A < cl(chance)) {
      glide(pts, ctx);
      pts.bent = true;
    }
  } else {
    scoopAndBloom(pts, ctx);
  }
  fall(pts, ctx);
  pts.schedule.push({ t: n.t1Eff + 0.02, val: 8192 });
  return { pbOn: pts.on, pbSchedule: pts.schedule };
}
