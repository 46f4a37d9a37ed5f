// One played slot becomes a written note (sometimes an approach note and the main note).
import { chooseHoldMult } from './hold.js';
import { clamp, compLevel, energyLevel, pickInt } from './deps.js';
import { bumpMotifRepeatShift, emptyMotif, motifHasNotes } from './motifs.js';
import { pickNote } from './note_choice.js';
import { shapeOpeningLeadPitch } from './opening.js';
import { retargetEarlySaxStartPitch, shiftIntoLeadWindow, wrapLead } from './register.js';
import { maybeStartRun, nextRunPitch } from './runs.js';
import { isBluesSong, isJazz, isRocky } from './style.js';
import { mod12, round2 } from './util.js';

export function nearestChordToneTo(S, r, chordPCs) {
  let best = null;
  for (const pc of chordPCs) {
    for (const o of [-24, -12, 0, 12, 24]) {
      const c = wrapLead(S, r - mod12(r) + pc + o);
      if (best === null || Math.abs(c - r) < Math.abs(best - r)) best = c;
    }
  }
  return best;
}

function preferHighFor(S, bs) {
  const { rng } = S;
  if (bs.highBias) return rng() < 0.75 ? true : null;
  if (bs.lowBias) return rng() < 0.7 ? false : null;
  return rng() < 0.18 ? rng() < 0.5 : null;
}

function maybeRun(S, bs, slot, preferHigh, strong, comp) {
  if (bs.openingBar || S.run.active || bs.phraseEnd) return;
  const g = bs.grid;
  const fast = g === S.grids.rt16 || g === S.grids.rtTrip || !!g._fast;
  if (!fast) return;
  if (bs.solo) {
    if (strong || S.rng() < 0.14) maybeStartRun(S, preferHigh, comp, bs.pos, bs.isChorus, true, g, bs.chordPCs);
  } else if (bs.isChorus && S.rng() < 0.06) {
    maybeStartRun(S, preferHigh, comp, bs.pos, bs.isChorus, false, g, bs.chordPCs);
  }
}

function octaveClimax(S, bs, n) {
  const T = S.barState.regTarget;
  if (bs.pos !== 2 || S.barState.phraseOctLeapDone || T === null) return n;
  const up = n + 12 <= S.range.max ? n + 12 : n;
  const dn = n - 12 >= S.range.min ? n - 12 : n;
  const [du, dd, dc] = [up, dn, n].map((x) => Math.abs(x - T));
  const lifted = bs.isChorus || bs.solo;
  let out = n;
  if ((lifted || S.fam.startsWith('ROCK')) && up !== n && du + 1 < dc) out = up;
  else if (isJazz(S.fam) && dn !== n && dd + 1 < dc) out = dn;
  else if (lifted && up !== n && du <= dc) out = up;
  if (out !== n) S.barState.phraseOctLeapDone = true;
  return out;
}

function jazzApproach(S, bs, n) {
  const { rng } = S;
  if (!(rng() < 0.18)) return n;
  const pc = bs.chordPCs[pickInt(rng, 0, bs.chordPCs.length - 1)];
  let c = wrapLead(S, n - mod12(n) + pc);
  if (Math.abs(c - n) > 6) c = wrapLead(S, c + (n > c ? 12 : -12));
  const a = rng() < 0.5 ? wrapLead(S, c - 1) : wrapLead(S, c + 1);
  return Math.abs(a - n) <= 5 ? a : n;
}

function sourcePitch(S, bs, preferHigh, strong, comp) {
  if (S.run.active) return { n: nextRunPitch(S), short: true };
  if (motifHasNotes(S)) {
    const M = S.motif;
    const n = wrapLead(S, S.tonic + M.offsets[M.pos] + M.shift);
    M.pos += 1;
    if (M.pos >= M.offsets.length) {
      if (M.repeatsLeft > 0) {
        M.repeatsLeft -= 1;
        M.pos = 0;
        bumpMotifRepeatShift(S);
      } else {
        S.motif = emptyMotif();
      }
    }
    return { n, short: false };
  }
  let n = pickNote(S, bs.prev, bs.chordPCs, strong, comp, preferHigh, bs.highBias);
  if (strong) n = octaveClimax(S, bs, n);
  if (isJazz(S.fam) && !strong && bs.chordPCs.length > 0) n = jazzApproach(S, bs, n);
  return { n, short: false };
}

function holdFor(S, bs, slot, n, strong, ct, short, comp) {
  const { rng, cfg } = S;
  // A run note stays on one slot, also on a cadence slot.
  if (short) return 1;
  let m = chooseHoldMult(S, cfg, comp, cfg.family, strong, ct, bs.phraseEnd, slot.i, bs.isChorus, bs.solo);
  const O = S.opening;
  if (bs.openingBar && O.noteCount < O.budget) {
    const low = n <= Math.max(S.range.min + 2, 50) + 2;
    if (O.noteCount === 0) m = Math.max(m, low ? 2 : 3);
    else if (strong && ct) m = Math.max(m, low ? 1 : 2);
    if (low && m > 2) m = 2;
    if (bs.prev !== null && Math.abs(n - bs.prev) >= 4) m = Math.max(1, Math.min(m, 2));
  }
  if (bs.solo) {
    const raise = bs.sixteen || bs.trip ? 2 : 3;
    if (strong && ct && !bs.phraseEnd && rng() < (bs.isChorus ? 0.28 : 0.4)) m = Math.max(m, raise);
    if (S.motif.offsets !== null && S.motif.pos > 0 && rng() < 0.18) m = Math.max(m, raise);
  }
  if (slot.cadence) {
    m = Math.max(m, Math.min(8, Math.max(1, Math.round(S.ppq / slot.L))));
  } else {
    const anchored = strong && ct;
    if (bs.prevHold >= 2 && m >= 2 && !(bs.phraseEnd && anchored)) m = 1;
    if (m >= 3 && !(bs.phraseEnd || anchored)) m = 2;
  }
  return m;
}

function vibratoFor(S, bs, slot, d, m, strong, ct, comp) {
  const v = S.vibRng;
  const { ppq } = S;
  const swingJazz = S.fam === 'JAZZ_SWING';
  if (!(d >= Math.floor(0.65 * ppq) || m >= 2)) return null;
  const long = d >= Math.floor(0.95 * ppq) || m >= 3 || (m >= 2 && d >= Math.floor(0.85 * ppq));
  const nearEnd = bs.phraseEnd && slot.i8 >= 4;
  const p =
    0.2 +
    (long ? 0.18 : 0) +
    (nearEnd ? 0.3 : 0) +
    (strong && ct ? 0.1 : 0) +
    (bs.isChorus ? 0.06 : 0) +
    (comp === 0 ? 0.05 : 0) -
    (swingJazz ? 0.08 : 0);
  if (!(v() < clamp(p, 0, 0.88))) return null;
  let tail = 150 + Math.round(180 * v());
  if (long) tail += 40 + Math.round(80 * v());
  if (nearEnd) tail += 40 + Math.round(60 * v());
  tail = clamp(tail, 80, 520);
  let rate = 5.2 + 1.8 * v();
  if (swingJazz) rate = 5.6 + 2.0 * v();
  let depth = long ? 26 + 16 * v() : 18 + 12 * v();
  if (nearEnd) depth += 6 + 10 * v();
  if (strong && ct) depth += 3 + 4 * v();
  if (swingJazz) depth -= 3;
  depth = clamp(depth, 10, 60);
  return { on: true, tailMs: Math.round(tail), rateHz: round2(rate), depthCents: Math.round(depth) };
}

function approachPitch(S, n) {
  const { rng, cfg } = S;
  const fam = S.fam;
  if (isJazz(fam) || isBluesSong(cfg) || fam === 'ROCK_SHUFFLE' || isRocky(fam)) {
    let p = n - (rng() < 0.72 ? (rng() < 0.55 ? 1 : 2) : 0);
    if (p === n) p = n + (rng() < 0.5 ? 1 : 2);
    return wrapLead(S, p);
  }
  const below = rng() < 0.75;
  const k = cfg.key?.pc ?? 0;
  const scalePCs = S.scale.map((s) => mod12(k + s));
  for (const off of below ? [-2, -1, 1, 2, 3, -3] : [-1, 1, -2, 2, 3, -3]) {
    const c = wrapLead(S, n + off);
    if (scalePCs.includes(mod12(c))) return c;
  }
  return wrapLead(S, below ? n - 1 : n + 1);
}

/** Writes the note of a playing slot. slot: {i, o, L, t, i8, cadence}. */
export function shapeAndWrite(S, bs, slot) {
  const { rng, ppq, cfg } = S;
  const comp = compLevel(cfg);
  const en = energyLevel(cfg);
  const strong = slot.o % ppq === 0;
  const preferHigh = preferHighFor(S, bs);
  maybeRun(S, bs, slot, preferHigh, strong, comp);
  let { n, short } = sourcePitch(S, bs, preferHigh, strong, comp);
  const ceiling = Math.min(S.barWin.max, S.range.max - (S.barWin.allowAltissimo ? 2 : 5));
  n = shiftIntoLeadWindow(n, S.barWin.min, ceiling);
  n = retargetEarlySaxStartPitch(S, n, bs.prev, bs.chordPCs, strong, bs.b, S.barWin.min, ceiling);
  n = shapeOpeningLeadPitch(S, n, bs.prev, bs.prevPrev, bs.chordPCs, strong, bs.b);
  const chord = bs.chordPCs.length > 0;
  if (bs.phraseEnd && slot.i8 >= 6 && chord && rng() < 0.8) n = nearestChordToneTo(S, bs.prev ?? n, bs.chordPCs);
  if (bs.isChorus && comp >= 1 && rng() < 0.2 && n <= S.range.max - 9) n = wrapLead(S, n + 12);
  if (slot.cadence && chord) n = nearestChordToneTo(S, bs.prev ?? n, bs.chordPCs);
  if (bs.solo && strong && chord && !S.run.active && rng() < 0.42) n = nearestChordToneTo(S, bs.prev ?? n, bs.chordPCs);
  const ct = bs.chordPCs.includes(mod12(n));
  const m = holdFor(S, bs, slot, n, strong, ct, short, comp);
  bs.prevHold = m;
  const classical = S.fam === 'CLASSICAL';
  let d = Math.floor(slot.L * m * (classical ? 0.98 + 0.1 * rng() : 0.93 + 0.12 * rng()));
  const maxDur = bs.base + S.bar - slot.t - Math.floor(0.008 * ppq);
  d = Math.max(Math.floor(slot.L * (classical ? 0.9 : 0.7)), Math.min(d, maxDur));
  const v = S.velBase - pickInt(rng, 0, 18);
  const vib = vibratoFor(S, bs, slot, d, m, strong, ct, comp);
  let start = slot.t;
  let len = d;
  if (strong && ct && comp >= 1 && (bs.solo || en === 2) && m >= 2 && d >= Math.floor(0.85 * ppq)) {
    const pApp = bs.solo ? (S.fam === 'JAZZ_SWING' || S.fam === 'ROCK_SHUFFLE' ? 0.36 : 0.32) : 0.18;
    if (rng() < pApp) {
      const a = Math.min(Math.floor(0.25 * ppq), Math.max(60, Math.floor(0.22 * d)));
      if (d - a > Math.floor(0.55 * ppq)) {
        S.write(slot.t, a, approachPitch(S, n), Math.max(1, v - 18), null);
        start = slot.t + a;
        len = d - a;
      }
    }
  }
  S.write(start, len, n, v, vib);
  bs.buddy = bs.solo || !bs.phraseEnd ? len <= Math.floor(0.35 * ppq) && m === 1 : false;
  bs.prevPrev = bs.prev;
  bs.prev = n;
  S.carried = { prev: n, prevPrev: bs.prevPrev };
  if (bs.openingBar && S.opening.noteCount < S.opening.budget) S.opening.noteCount += 1;
  if (m > 1) bs.holdUntil = slot.t + d - Math.floor(0.05 * ppq);
}
