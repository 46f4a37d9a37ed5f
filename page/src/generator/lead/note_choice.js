// Free note choice: the bar's chord pitch classes and the next pitch from the pool.
import { clamp, pickInt, scaleIntervalForDegree } from './deps.js';
import { wrapLead } from './register.js';
import { familySet, isJazz, isRocky, isWorld } from './style.js';
import { mod12 } from './util.js';

const SEVENTH_FAMILIES = familySet('LOFI RNB');

export function chordTonePCsForBar(S, b) {
  S.chordCache ??= new Map();
  let pcs = S.chordCache.get(b);
  if (!pcs) {
    pcs = chordPCsOfDegree(S, S.progression[b] || 1);
    S.chordCache.set(b, pcs);
  }
  return [...pcs];
}

function chordPCsOfDegree(S, deg) {
  const k = S.cfg.key?.pc ?? 0;
  const off = (d) => mod12(scaleIntervalForDegree(S.scale, d));
  const pcs = [deg, deg + 2, deg + 4].map((d) => mod12(k + off(d)));
  if (isJazz(S.fam) || SEVENTH_FAMILIES.has(S.fam)) {
    const seventh = mod12(k + off(deg + 6));
    if (!pcs.includes(seventh)) pcs.push(seventh);
  }
  return pcs;
}

const UNGUARDED = familySet('POP_MAINSTREAM POP_SYNTH');
const CHORD_PULL_FAMILIES = familySet(
  'POP_MAINSTREAM POP_SYNTH DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB ' +
    'DUBSTEP HIPHOP_BOOMBAP TRAP_HALFTIME LOFI RNB CINEMATIC_SCORE AMBIENT_PAD',
);

/** The values one pickNote call works with: its arguments and the bar state of the bar being composed. */
function context(S, prev, chordPCs, strong) {
  const fam = S.barState.fam;
  const jazz = isJazz(fam);
  const bpm = S.cfg.bpm || 120;
  const target = S.barState.regTarget ?? null;
  const isCT = (n) => chordPCs.length > 0 && chordPCs.includes(mod12(n));
  const chordDist = (n) => {
    if (chordPCs.length === 0) return 99;
    const pc = mod12(n);
    return Math.min(
      ...chordPCs.map((c) => {
        const d = Math.abs(c - pc) % 12;
        return Math.min(d, 12 - d);
      }),
    );
  };
  return {
    S,
    prev,
    chordPCs,
    strong,
    fam,
    jazz,
    rocky: isRocky(fam),
    target,
    isCT,
    chordDist,
    guard: !(UNGUARDED.has(fam) || fam.startsWith('ROCK') || jazz),
    fastJazz: jazz && bpm >= 170,
    veryFastJazz: jazz && bpm >= 210,
    early: !S.barState.isChorus && S.barState.phrasePos <= 1,
    targetTerm: (c, w) => (target === null ? 0 : w * Math.abs(c - target)),
  };
}

function nearestPoolPitch(x, anchor, wantChordTone) {
  const { S } = x;
  const ref = anchor ?? x.target ?? S.tonic;
  const search = (chordOnly) => {
    let best = null;
    let bestScore = Infinity;
    for (const o of S.pool) {
      for (let oct = -2; oct <= 2; oct += 1) {
        const c = wrapLead(S, S.tonic + o + 12 * oct);
        if (chordOnly && !x.isCT(c)) continue;
        const score = Math.abs(c - ref) + x.targetTerm(c, 0.08);
        if (score < bestScore) {
          bestScore = score;
          best = c;
        }
      }
    }
    return best;
  };
  return (wantChordTone && x.chordPCs.length > 0 ? search(true) : null) ?? search(false) ?? wrapLead(S, ref);
}

function outlierPenalty(x, n) {
  if (!x.guard || x.prev === null) return 0;
  const iv = Math.abs(n - x.prev);
  let pen = iv >= 19 ? 2.4 : iv >= 15 ? 1.25 : iv >= 12 ? 0.52 : iv >= 9 ? 0.16 : 0;
  const ct = x.isCT(n);
  if (x.strong && !ct) pen += (x.chordDist(n) >= 2 ? 0.95 : 0.45) + (iv >= 9 ? 0.65 : 0);
  else if (!ct && x.chordDist(n) >= 2 && iv >= 15) pen += 0.6;
  if (x.early && iv >= 12) pen += 0.85;
  if (x.target !== null && iv >= 12 && Math.abs(n - x.target) > Math.abs(x.prev - x.target) + 3) pen += 0.35;
  return pen;
}

function stabilise(x, n) {
  const { S, prev } = x;
  if (!x.guard || prev === null) return n;
  const iv = Math.abs(n - prev);
  const ct = x.isCT(n);
  const suspicious =
    iv >= 19 || (x.strong && !ct && iv >= 10) || (x.early && iv >= 12) || (!ct && x.chordDist(n) >= 2 && iv >= 15);
  if (!suspicious) return n;
  const s = n >= prev ? 1 : -1;
  const raw = [prev + s * Math.min(iv, 5), prev + s * Math.min(iv, 7)];
  if (iv >= 12) raw.push(n - 12 * s, n - 12, n + 12);
  const cands = raw.map((c) => wrapLead(S, c));
  const toward = x.target ?? prev;
  cands.push(
    nearestPoolPitch(x, prev, true),
    nearestPoolPitch(x, toward, true),
    nearestPoolPitch(x, prev, false),
    nearestPoolPitch(x, toward, false),
  );
  let best = n;
  let bestScore = Infinity;
  for (const c of cands) {
    let score = Math.abs(c - prev) + x.targetTerm(c, 0.08) + outlierPenalty(x, c);
    if (x.isCT(c)) score -= x.strong ? 1.1 : 0.35;
    if (x.early && Math.abs(c - prev) > 9) score += 0.2;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

function p12Chance(x, preferHigh, highBias) {
  const { S, prev, target } = x;
  let p = highBias ? 0.62 : 0.28;
  if (preferHigh === true) p += 0.1;
  if (preferHigh === false) p -= 0.12;
  if (target !== null && prev !== null) {
    if (prev < target - 4) p += 0.14;
    if (prev > target + 4) p -= 0.12;
  }
  if (S.barState.isChorus || S.barState.phrasePos === 2) p += 0.06;
  if (x.rocky) p += 0.06;
  if (x.jazz) {
    p -= 0.22;
    if (x.fastJazz) p *= 0.38;
    if (x.veryFastJazz) p *= 0.2;
  }
  if (x.guard) p *= 0.78;
  if (prev !== null) {
    const mid = (S.range.min + S.range.max) / 2;
    if (prev > mid) p -= 0.1;
    if (prev < mid) p += 0.05;
  }
  if (S.barState.phrasePos === 0 && !S.barState.isChorus && !S.barWin.allowAltissimo) p *= 0.16;
  if (prev !== null) {
    if (prev >= S.barWin.max - 3) p *= 0.08;
    else if (prev >= S.barWin.max - 6) p *= 0.35;
  }
  p *= S.diff.octave12Mul;
  if (S.diffLevel === 'easy' && prev !== null && (target === null || Math.abs(prev - target) <= 7)) p *= 0.55;
  return clamp(p, 0.01, 0.9);
}

function p24Chance(x, preferHigh, highBias) {
  const { S, prev } = x;
  let p = highBias ? 0.1 : 0.04;
  if (preferHigh === true) p += 0.05;
  if (S.barState.isChorus && S.barState.phrasePos === 2) p += 0.04;
  if (x.jazz) p = x.fastJazz ? 0 : p * 0.1;
  if (x.guard) p *= 0.5;
  if (prev !== null && prev > S.range.max - 10) p = 0;
  if (!S.barWin.allowAltissimo) p = 0;
  p *= S.diff.octave24Mul;
  if (S.diffLevel === 'easy') p = 0;
  return clamp(p, 0, 0.25);
}

function octaveShift(x, preferHigh, highBias) {
  const { S } = x;
  let shift = S.rng() < p12Chance(x, preferHigh, highBias) ? 12 : 0;
  if (S.range.max - S.range.min >= 22 && S.rng() < p24Chance(x, preferHigh, highBias)) shift = 24;
  return shift;
}

function candidate(x, preferHigh, highBias) {
  const { S } = x;
  const o = S.pool[pickInt(S.rng, 0, S.pool.length - 1)];
  return wrapLead(S, S.tonic + o + octaveShift(x, preferHigh, highBias));
}

function stepScore(x, n, preferHigh) {
  const { prev, target } = x;
  const iv = Math.abs(n - prev);
  const d = preferHigh === true ? -1 : preferHigh === false ? 1 : 0;
  let s = iv + 0.18 * Math.max(0, d * (n - prev));
  if (x.isCT(n)) s -= x.strong ? 1.1 : 0.55;
  s += x.targetTerm(n, 0.1);
  if (x.rocky) {
    if (iv <= 2) s += 0.12;
    if ([3, 4, 5, 7, 12].includes(iv)) s -= 0.35;
  } else if (x.jazz) {
    if (iv <= 2) s -= 0.34;
    else if (iv === 3 || iv === 4) s -= 0.16;
    else if (iv === 5) s += 0.02;
    else s += 0.18 + 0.1 * (iv - 6) + (iv >= 10 ? 0.3 : 0);
  } else if ([4, 5, 7, 12].includes(iv)) {
    s -= 0.22;
  }
  if (iv > 9 && iv !== 12 && iv !== 24) {
    s += 0.35 + 0.08 * (iv - 9);
    if (target !== null && Math.abs(n - target) < Math.abs(prev - target)) s -= 0.18;
  }
  return s + outlierPenalty(x, n);
}

function strongBeatChordChance(x, comp) {
  let p = comp === 0 ? 0.7 : 0.55;
  if (x.rocky) p += 0.06;
  if (x.jazz) p += 0.2;
  if (CHORD_PULL_FAMILIES.has(x.fam) || isWorld(x.fam)) p += 0.12;
  return clamp(p, 0.4, 0.9);
}

export function pickNote(S, prevPitch, chordPCs, strongBeat, comp, preferHigh, highBias) {
  const x = context(S, prevPitch ?? null, chordPCs ?? [], strongBeat);
  const { rng } = S;
  if (x.prev !== null && rng() < 0.7) {
    let best = null;
    let bestScore = Infinity;
    for (let k = 0; k < 8; k += 1) {
      const n = candidate(x, preferHigh, highBias);
      const score = stepScore(x, n, preferHigh);
      if (score < bestScore) {
        bestScore = score;
        best = n;
      }
    }
    return stabilise(x, best);
  }
  let n = candidate(x, preferHigh, highBias);
  if (strongBeat && x.chordPCs.length > 0 && rng() < strongBeatChordChance(x, comp)) {
    for (let k = 0; k < 10; k += 1) {
      const c = candidate(x, preferHigh, highBias);
      if (x.isCT(c)) {
        n = c;
        break;
      }
    }
  }
  if (x.target !== null && x.prev !== null && rng() < 0.35) {
    const c = wrapLead(S, n > x.target ? n - 2 : n + 2);
    if (Math.abs(c - x.target) < Math.abs(n - x.target)) n = c;
  }
  return stabilise(x, n);
}
