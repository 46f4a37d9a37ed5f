// The lead's rhythm grids, the grid choice per bar, the speed shaping of solo phrases and the base velocity.
import { clamp, compLevel, energyLevel } from './deps.js';
import { familySet, isJazz, isRocky } from './style.js';

/** A grid is a list of {o, L} slots (offset in the bar, nominal length), optionally tagged with _kind and _fast. */
function grid(slots, kind) {
  const g = slots.map(([o, L]) => ({ o: Math.trunc(o), L: Math.trunc(L) }));
  if (kind) {
    g._kind = kind;
    g._fast = kind.includes('16') || kind.includes('trip') ? 1 : 0;
  }
  return Object.freeze(g);
}

const even = (from, count, step) => Array.from({ length: count }, (_, k) => [from + k * step, step]);

export function buildGrids(ppq) {
  const e = ppq / 2;
  const s = ppq / 4;
  const tr = ppq / 3;
  return {
    rt8: grid(Array.from({ length: 8 }, (_, k) => [Math.floor(k * e), e])),
    rt16: grid(Array.from({ length: 16 }, (_, k) => [Math.floor(k * s), s])),
    rtTrip: grid(Array.from({ length: 12 }, (_, k) => [Math.floor(k * tr), tr])),
    rtMixSlowFast: grid([...even(0, 4, e), ...even(2 * ppq, 8, s)], 'mix_slowfast_16'),
    rtMixFastSlow: grid([...even(0, 8, s), ...even(2 * ppq, 4, e)], 'mix_fastslow_16'),
    rtMixBurst: grid(
      [...even(0, 2, e), ...even(ppq, 4, s), ...even(2 * ppq, 2, e), ...even(3 * ppq, 4, s)],
      'mix_burst_16',
    ),
    rtMixTripBurst: grid([...even(0, 4, e), ...even(2 * ppq, 6, tr)], 'mix_burst_trip'),
    rtMixFolie2: grid(
      [
        ...even(0, 2, e),
        ...even(ppq, 2, s),
        [ppq + e, e],
        ...even(2 * ppq, 2, e),
        ...even(3 * ppq, 2, s),
        [3 * ppq + e, e],
      ],
      'mix_folie2_16',
    ),
  };
}

export function leadVelBase(cfg) {
  const e = energyLevel(cfg);
  return 82 + (e === 2 ? 6 : 0) - (e === 0 ? 8 : 0);
}

export const isSixteenGrid = (S, g) => g === S.grids.rt16 || (g._kind ?? '').includes('16');
export const isTripGrid = (S, g) => g === S.grids.rtTrip || (g._kind ?? '').includes('trip');

function barFacts(S, b, isChorus, soloFlag) {
  const { cfg } = S;
  const fam = cfg.family ?? '';
  const bpm = cfg.bpm || 120;
  return {
    fam,
    bpm,
    solo: soloFlag,
    chorus: isChorus,
    pos: b % 4,
    jazz: isJazz(fam),
    rocky: isRocky(fam),
    swing: cfg.feel === 'swing' || cfg.feel === 'swing8' || fam === 'ROCK_SHUFFLE',
    fastSolo: soloFlag && bpm >= 150,
    veryFastSolo: soloFlag && bpm >= 165,
    easy: S.diffLevel === 'easy',
    hard: S.diffLevel === 'hard',
    en: energyLevel(cfg),
    comp: compLevel(cfg),
  };
}

function tripletChance(f, P) {
  let p = f.solo ? 0.12 : f.chorus ? 0.16 : 0.1;
  if (f.solo) {
    if (f.bpm >= 132) p *= 0.4;
    if (f.fastSolo) p *= 0.22;
    if (f.veryFastSolo) p = 0;
  }
  if (f.bpm >= 175) p *= 0.25;
  p *= P.tripMul;
  if (f.easy && f.solo && f.bpm >= 120) p *= 0.25;
  return p;
}

const P16_UP_18 = familySet('DNB BREAKBEAT');
const P16_UP_12 = familySet('DISCO_4OTF EDM_HOUSE_TECHNO TRANCE');
const P16_DOWN = familySet('TRAP_HALFTIME HIPHOP_BOOMBAP');

function sixteenthChance(f, P) {
  let p = 0.12;
  if (f.en === 2) p += 0.1;
  if (f.comp === 2) p += 0.1;
  if (f.solo) p += 0.14;
  if (f.chorus) p += 0.08;
  if (P16_UP_18.has(f.fam)) p += 0.18;
  if (P16_UP_12.has(f.fam)) p += 0.12;
  if (P16_DOWN.has(f.fam)) p -= 0.06;
  if (f.fam === 'CLASSICAL' || f.fam === 'JAZZ_MODAL') p = 0;
  if (f.jazz) p -= 0.14;
  if ((f.pos === 1 || f.pos === 2) && !f.jazz) p += 0.06;
  if (f.solo) {
    if (f.jazz && f.bpm >= 132) p = 0;
    else if (f.fastSolo) p = 0;
    else if (f.bpm >= 140) p *= 0.55;
  } else {
    if (f.jazz && f.bpm >= 145) p *= 0.2;
    if (f.bpm >= 175) p *= 0.45;
  }
  p *= P.p16Mul;
  if (f.easy && f.solo && f.bpm >= 120) p *= 0.2;
  return clamp(p, 0, 0.55);
}

/** The bar's grid by style, energy, complexity, solo, tempo and difficulty. `sec` plays no part. */
export function chooseRhythmSlotsForBar(S, b, sec, isChorus, soloFlag) {
  const { rng, grids: G, diff: P } = S;
  const f = barFacts(S, b, isChorus, soloFlag);
  let mode = '8';
  if (f.jazz && f.swing && rng() < tripletChance(f, P)) mode = 'trip';
  if (mode === '8' && f.rocky && (f.solo || f.chorus) && f.bpm >= 110) {
    if (rng() < 0.35 * P.burstMul) return G.rtMixBurst;
    if (rng() < 0.18 * Math.max(0.55, P.burstMul)) return G.rtMixSlowFast;
  }
  if (mode === '8' && rng() < sixteenthChance(f, P)) mode = '16';
  if (mode === '16') {
    if (f.easy && f.solo) return f.bpm >= 135 ? G.rtMixSlowFast : G.rtMixBurst;
    return f.rocky && f.bpm >= 135 ? G.rtMixBurst : G.rt16;
  }
  if (mode === 'trip') {
    if (f.easy && f.solo) return G.rt8;
    return rng() < 0.35 ? G.rtMixTripBurst : G.rtTrip;
  }
  if (f.rocky && (f.solo || f.chorus)) return rng() < (f.easy ? 0.08 : 0.18) ? G.rtMixFastSlow : G.rt8;
  return G.rt8;
}

const SLOW_FAMILIES = familySet('TRAP_HALFTIME HIPHOP_BOOMBAP LOFI RNB AMBIENT_PAD CINEMATIC_SCORE');

function easySoloGrid(S, f) {
  const { rng, grids: G } = S;
  if (f.fastSolo || f.pos === 0 || f.pos === 3) return G.rt8;
  if (f.pos === 1) return rng() < 0.14 ? G.rtMixSlowFast : G.rt8;
  if (f.jazz || f.bpm >= 128) return G.rt8;
  return rng() < 0.18 ? G.rtMixSlowFast : G.rt8;
}

function phraseGrid(S, f) {
  const { rng, grids: G } = S;
  if (f.pos === 0) return G.rt8;
  if (f.pos === 1) {
    if (f.jazz) return f.bpm >= 132 ? G.rt8 : rng() < 0.88 ? G.rt8 : G.rtMixSlowFast;
    if (f.hard) return rng() < 0.42 ? G.rtMixSlowFast : G.rtMixBurst;
    return rng() < 0.28 ? G.rtMixSlowFast : G.rt8;
  }
  if (f.pos === 2) {
    if (f.jazz) {
      if (f.bpm >= 145) return G.rt8;
      return rng() < (f.bpm >= 132 ? 0.92 : 0.9) ? G.rt8 : G.rtMixSlowFast;
    }
    if (f.hard) return rng() < 0.22 ? G.rtMixTripBurst : rng() < 0.62 ? G.rt16 : G.rtMixBurst;
    return rng() < 0.12 ? G.rtMixTripBurst : rng() < 0.28 ? G.rtMixSlowFast : G.rt8;
  }
  if (f.jazz) return f.bpm >= 132 ? G.rt8 : rng() < 0.92 ? G.rt8 : G.rtMixFastSlow;
  if (f.hard) return rng() < 0.26 ? (rng() < 0.5 ? G.rtMixFastSlow : G.rtMixBurst) : G.rt8;
  return rng() < 0.1 ? G.rtMixFastSlow : G.rt8;
}

/** Shapes the four bars of a solo phrase (slow, accelerate, fast, resolve) and keeps fast tempos playable. */
export function maybeSoloSpeedVariation(S, b, sec, isChorus, soloFlag, phrasePos, rtBar) {
  if (!soloFlag) return rtBar;
  const { rng, grids: G } = S;
  const f = { ...barFacts(S, b, isChorus, soloFlag), pos: phrasePos };
  const slow = SLOW_FAMILIES.has(f.fam);
  const levelMul = f.hard ? 1.04 : 0.92;
  if (f.easy) return easySoloGrid(S, f);
  if (f.fastSolo) {
    let pick = G.rt8;
    if (!slow && phrasePos === 2) {
      const pFolie = (f.veryFastSolo ? 0.04 : 0.08) * (f.hard ? 1.2 : 0.55);
      if (rng() < pFolie) pick = G.rtMixFolie2;
    }
    const pUse = (f.veryFastSolo ? 0.72 : 0.82) * levelMul;
    return rng() < clamp(pUse, 0.12, 0.98) ? pick : rtBar;
  }
  const pick = phraseGrid(S, f);
  const base = slow ? 0.45 : f.jazz ? (f.bpm >= 132 ? 0.96 : 0.92) : 0.78;
  const pUse = base * (f.hard ? 1.04 : 0.88);
  return rng() < clamp(pUse, 0.12, 0.99) ? pick : rtBar;
}
