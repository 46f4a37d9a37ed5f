// Where the lead is silent in a bar: solo spaces and big breaks, phrase pauses, breaths, and their normalisation.
import { clamp, energyLevel, pickInt } from './deps.js';
import { isBluesSong, isJazz, isSwingFeel } from './style.js';

export const freshPlanning = () => ({
  lastBreathBar: -999,
  breathUsedInPhrase: false,
  arrSpaceUntil: -1,
  arrLastSpaceBar: -999,
  arrLastBigSpaceBar: -999,
  leadSpaceUntil: -1,
  leadLastSpaceBar: -999,
  prevRestEndTick: -999999,
});

const snapEighth = (S, x) => Math.round(x / (S.ppq / 2)) * (S.ppq / 2);

function bands(bpm, fast, mid, slow) {
  return bpm >= 150 ? fast : bpm >= 120 ? mid : slow;
}

function soloSpace(S, f, restWin) {
  const P = S.plan;
  const { rng, ppq, cfg } = S;
  const fam = S.fam;
  const { b, base } = f;
  if (P.arrSpaceUntil > base) {
    restWin.start = base;
    restWin.until = Math.min(base + S.bar, P.arrSpaceUntil);
    restWin.locked = true;
    return;
  }
  if (!(b - P.arrLastSpaceBar >= 2 && !S.run.active && (f.phraseEnd || f.sectionChange))) return;
  let p =
    0.24 +
    (f.phraseEnd ? 0.18 : 0) +
    (f.sectionChange ? 0.14 : 0) +
    (f.en === 0 ? 0.12 : 0) -
    (f.en === 2 ? 0.04 : 0) -
    (f.isChorus ? 0.03 : 0);
  if (fam === 'JAZZ_SWING' || fam === 'JAZZ_LATIN' || isSwingFeel(cfg)) p += 0.06;
  if (fam === 'CLASSICAL') p = 0;
  p = clamp(p, 0, 0.55);
  const forced = f.phraseEnd && b - P.arrLastSpaceBar >= 6 && f.en <= 1 && fam !== 'CLASSICAL';
  if (!forced && !(rng() < p)) return;
  let big = false;
  if (b - P.arrLastBigSpaceBar >= 8 && f.en <= 1 && !f.isChorus && fam !== 'CLASSICAL') {
    let pBig =
      (f.sectionChange ? 0.14 : 0) +
      (f.phraseEnd ? 0.06 : 0) +
      ((b + 1) % 16 === 0 ? 0.05 : 0) +
      (f.en === 0 ? 0.08 : 0);
    if (fam === 'EDM_HOUSE_TECHNO' || fam === 'DISCO_4OTF' || fam === 'TRAP_HALFTIME') pBig -= 0.1;
    if (fam === 'HIPHOP_BOOMBAP') pBig -= 0.06;
    big = rng() < clamp(pBig, 0, 0.22);
  }
  let beat = f.sectionChange ? 2.25 : 2.5;
  if (big) beat = clamp(beat - 0.7, 1.25, 2.35);
  beat = clamp(beat + 0.5 * rng() - 0.25, big ? 1.25 : 1.75, 3.1);
  const start = snapEighth(S, base + ppq * beat);
  let min = bands(f.bpm, 1.25, 1.55, 1.85);
  let max = bands(f.bpm, 2.6, 3.25, 3.75);
  if (f.sectionChange) {
    min += 0.55;
    max += 0.85;
  }
  if ((b + 1) % 8 === 0) {
    min += 0.2;
    max += 0.35;
  }
  if (big) {
    min = Math.max(min, bands(f.bpm, 3.2, 3.6, 3.9));
    max = Math.max(max, bands(f.bpm, 6.8, 6.4, 5.7)) + (f.sectionChange ? 0.55 : 0);
  }
  max = clamp(max, 1.4, big ? bands(f.bpm, 8.0, 7.0, 6.25) : 4.0);
  min = clamp(min, 0.95, max);
  const length = Math.floor(ppq * (min + rng() * (max - min)));
  const end = start + Math.max(Math.floor(0.95 * ppq), length);
  Object.assign(P, { arrSpaceUntil: end, arrLastSpaceBar: b });
  if (big) P.arrLastBigSpaceBar = b;
  Object.assign(restWin, { start, until: Math.min(base + S.bar, end), locked: true });
}

function breathChance(S, f) {
  const fam = S.fam;
  let p = 0.06 + (f.solo ? 0.12 : 0) + (f.en === 0 ? 0.04 : 0);
  if (fam === 'JAZZ_SWING' || fam === 'JAZZ_LATIN' || isSwingFeel(S.cfg)) p += 0.05;
  if (f.isChorus) p -= 0.02;
  if (f.pos === 2) p += 0.03;
  if (f.solo && f.bpm >= 150) p += 0.06;
  if (f.phraseEnd) p += 0.08;
  if (f.grid !== S.grids.rt8) p += 0.03;
  if (fam === 'CLASSICAL') p = 0;
  p *= S.diff.breathMul;
  p = clamp(p, 0, f.solo ? 0.36 : 0.22);
  if (f.solo) return S.plan.breathUsedInPhrase && !f.phraseEnd ? 0 : p;
  return f.phraseEnd ? Math.min(p, 0.06) : 0;
}

function leadPause(S, f, restWin) {
  const P = S.plan;
  const fam = S.fam;
  if (f.solo || f.hookActive || restWin.start >= 0 || S.run.active) return;
  if (fam.startsWith('ROCK') || isJazz(fam) || fam === 'CLASSICAL' || isBluesSong(S.cfg)) return;
  if (f.b - P.leadLastSpaceBar < 2) return;
  const eighth = S.ppq / 2;
  let start;
  let len;
  if (f.phraseEnd) {
    start = f.base + S.ppq * (f.en === 2 ? 3.5 : 3.0);
    len = f.en === 2 ? 0.5 : f.en === 1 ? 1.0 : 1.25;
    if (f.bpm >= 150) len = Math.min(len, 0.75);
  } else if (f.sectionChange && !f.isChorus && f.en <= 1) {
    start = f.base;
    len = f.en === 0 ? 0.75 : 0.5;
    if (f.bpm >= 150) len = Math.min(len, 0.5);
  } else {
    return;
  }
  start = Math.round(start / eighth) * eighth;
  const ticks = Math.round((len * S.ppq) / eighth) * eighth;
  const end = start + ticks;
  Object.assign(P, { leadSpaceUntil: end, leadLastSpaceBar: f.b });
  Object.assign(restWin, { start, until: Math.min(f.base + S.bar, end) });
}

function breath(S, f, restWin, pBreath) {
  const P = S.plan;
  const { rng, ppq } = S;
  const allowed = f.b - P.lastBreathBar >= (f.solo ? 1 : 2);
  const forced = f.solo && f.phraseEnd && !P.breathUsedInPhrase;
  if (restWin.start >= 0 || S.run.active || f.hookActive || !allowed) return;
  if (!forced && !(rng() < pBreath)) return;
  const [lo, hi] = f.solo
    ? [Math.floor(2.0 * ppq), Math.floor(0.86 * S.bar)]
    : [Math.floor(1.0 * ppq), Math.floor(0.78 * S.bar)];
  const cands = f.grid.map((s) => s.o).filter((o) => o >= lo && o <= hi);
  let off = cands[pickInt(rng, 0, cands.length - 1)];
  if (f.solo) {
    const T = f.phraseEnd ? 3.0 : 2.75;
    let bestW = -Infinity;
    for (const o of cands) {
      const beat = o / ppq;
      let w = 1.0 + Math.max(0, 1.4 - 1.15 * Math.abs(beat - T));
      if (o % ppq === 0) w += 0.2;
      else if (o % (ppq / 2) === 0) w += 0.1;
      if (beat < 1.75) w *= 0.7;
      if (beat > 3.35) w *= 0.85;
      w *= 0.75 + 0.55 * rng();
      if (w > bestW) {
        bestW = w;
        off = o;
      }
    }
  }
  const r = rng();
  let length = f.solo
    ? Math.floor(ppq * (bands(f.bpm, 0.34, 0.42, 0.52) + r * bands(f.bpm, 0.7, 0.85, 1.0)))
    : Math.floor(ppq * (0.3 + r * 0.55));
  if (f.sixteen) length = Math.min(length, Math.floor(0.9 * ppq));
  if (f.trip) length = Math.min(length, Math.floor(0.8 * ppq));
  restWin.start = f.base + off;
  restWin.until = Math.min(f.base + S.bar, f.base + off + Math.max(Math.floor(0.22 * ppq), length));
  P.lastBreathBar = f.b;
  if (f.solo) P.breathUsedInPhrase = true;
}

function normalise(S, f, restWin) {
  const P = S.plan;
  const s = S.ppq / 2;
  const { base } = f;
  let rs = clamp(snapEighth(S, restWin.start), base, base + S.bar - s);
  let ru = clamp(snapEighth(S, restWin.until), rs + s, base + S.bar);
  let m = f.solo ? 0.45 : 0.75;
  if (restWin.locked) m = Math.max(m, 1.0);
  const minLen = Math.max(s, Math.floor(S.ppq * m));
  if (ru - rs < minLen) ru = Math.min(base + S.bar, rs + minLen);
  if (P.prevRestEndTick > -999999 && rs - P.prevRestEndTick < Math.floor(S.ppq * (f.solo ? 0.25 : 0.35))) {
    rs = P.prevRestEndTick;
    if (ru - rs < minLen) {
      restWin.start = -1;
      restWin.until = -1;
      return;
    }
  }
  restWin.start = rs;
  restWin.until = ru;
  P.prevRestEndTick = Math.max(P.prevRestEndTick, ru);
}

/** The rest window of bar b: {start, until} (both -1 without a rest) and whether a solo space locks it. */
export function planBarRest(S, f) {
  const P = S.plan;
  const restWin = { start: -1, until: -1, locked: false };
  const f2 = Object.assign(f, { en: energyLevel(S.cfg), bpm: S.cfg.bpm || 120 });
  if (P.leadSpaceUntil > f.base) {
    restWin.start = f.base;
    restWin.until = Math.min(f.base + S.bar, P.leadSpaceUntil);
  }
  if (f.solo) soloSpace(S, f2, restWin);
  if (!restWin.locked) {
    const pBreath = breathChance(S, f2);
    leadPause(S, f2, restWin);
    breath(S, f2, restWin, pBreath);
  }
  if (restWin.start >= 0) normalise(S, f2, restWin);
  return restWin;
}
