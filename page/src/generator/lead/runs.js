// Runs: saxophone licks in solo bars and scale runs in choruses, started on fast grids.
import { clamp, pickInt } from './deps.js';
import { isSixteenGrid, isTripGrid } from './rhythm.js';
import { wrapLead } from './register.js';
import { isBluesSong, isJazz } from './style.js';
import { mod12 } from './util.js';

export const idleRun = () => ({
  active: false,
  dir: 1,
  len: 0,
  idx: 0,
  oct: 0,
  baseOct: 0,
  pattern: null,
  patPos: 0,
  noSkip: false,
});

export const endRun = (S) => {
  S.run = idleRun();
};

function runBaseOctave(S, preferHigh, phrasePos, isChorus, soloFlag) {
  const past = phrasePos >= 1 || S.barWin.allowAltissimo;
  let oct = 0;
  if (isChorus && past) oct = S.rng() < 0.24 ? 12 : 0;
  if (soloFlag && (phrasePos === 1 || phrasePos === 2 || S.barWin.allowAltissimo)) oct = 12;
  if (preferHigh === true && past) oct += 12;
  if (preferHigh === false || S.barWin.max <= S.range.min + 14) oct -= 12;
  return clamp(oct, -12, soloFlag ? 12 : 24);
}

/** Moves an octave shift until the start lies at least 6 semitones inside both ends of the range. */
function centreOctave(S, idx, oct0) {
  let oct = oct0;
  const p = () => S.tonic + S.poolSorted[idx] + oct;
  for (let k = 0; k < 8 && p() < S.range.min + 6; k += 1) oct += 12;
  for (let k = 0; k < 8 && p() > S.range.max - 6; k += 1) oct -= 12;
  return oct;
}

function runChance(S, phrasePos, isChorus, soloFlag, comp) {
  let p = 0.1;
  if (soloFlag) p += 0.2;
  if (phrasePos === 1 || phrasePos === 2) p += 0.1;
  if (isChorus) p += 0.05;
  if (comp >= 1) p += 0.05;
  p *= S.diff.runMul;
  if (soloFlag && S.diffLevel === 'easy' && phrasePos !== 2) p *= 0.4;
  const cap = soloFlag ? (isJazz(S.fam) ? 0.06 : 0.12) : 0.35;
  return Math.min(p, cap * S.diff.runCapMul);
}

function soloLick(S, dir, baseOct, chordPCs) {
  const { rng } = S;
  const pool = S.poolSorted;
  const easy = S.diffLevel === 'easy';
  const span = easy ? pickInt(rng, 2, 3) : pickInt(rng, 3, 5);
  const plays = easy ? pickInt(rng, 1, 2) : pickInt(rng, 2, 3);
  let idx = pickInt(rng, 0, pool.length - 1);
  for (let k = 0; k < 10; k += 1) {
    const j = pickInt(rng, 0, pool.length - 1);
    if (chordPCs.length === 0 || chordPCs.includes(mod12(wrapLead(S, S.tonic + pool[j] + baseOct)))) {
      idx = j;
      break;
    }
  }
  let oct = centreOctave(S, idx, baseOct);
  const notes = [];
  for (let k = 0; k < span; k += 1) {
    notes.push(wrapLead(S, S.tonic + pool[idx] + oct));
    idx += dir;
    if (idx >= pool.length) {
      idx = 0;
      oct += 12;
    }
    if (idx < 0) {
      idx = pool.length - 1;
      oct -= 12;
    }
  }
  const fig = [...notes, ...notes.slice(0, -1).reverse()];
  let pattern = [...fig];
  for (let r = 1; r < plays; r += 1) pattern.push(...fig.slice(1));
  if (pattern.length > 6 && rng() < 0.18) pattern = pattern.slice(0, pattern.length - pickInt(rng, 2, 4));
  return pattern;
}

/** May arm a run on a fast grid; nothing happens while one is active. */
export function maybeStartRun(S, preferHigh, comp, phrasePos, isChorus, soloFlag, rtBar, chordPCs) {
  const { rng } = S;
  if (S.run.active) return;
  if (!soloFlag && !(isChorus && rng() < 0.18)) return;
  const fam = S.fam;
  if (!(isJazz(fam) || fam.startsWith('ROCK') || isBluesSong(S.cfg))) {
    if (!(soloFlag && !isChorus) || rng() >= 0.18) return;
  }
  const sixteen = isSixteenGrid(S, rtBar) || (rtBar._fast && !(rtBar._kind ?? '').includes('trip'));
  const trip = isTripGrid(S, rtBar);
  if (!sixteen && !trip) return;
  if (rng() >= runChance(S, phrasePos, isChorus, soloFlag, comp)) return;
  const dir = preferHigh === false ? -1 : preferHigh === true ? 1 : phrasePos === 2 ? -1 : 1;
  const baseOct = runBaseOctave(S, preferHigh, phrasePos, isChorus, soloFlag);
  if (soloFlag) {
    S.run = { ...idleRun(), active: true, dir, pattern: soloLick(S, dir, baseOct, chordPCs ?? []), noSkip: true };
    return;
  }
  const len = sixteen ? pickInt(rng, 10, 18) : pickInt(rng, 8, 14);
  const idx = pickInt(rng, 0, S.poolSorted.length - 1);
  const again = runBaseOctave(S, preferHigh, phrasePos, isChorus, soloFlag);
  S.run = { ...idleRun(), active: true, dir, len, idx, baseOct: centreOctave(S, idx, again) };
}

function stepIndex(S, from, dir) {
  let idx = from + dir;
  let octMove = 0;
  const n = S.poolSorted.length;
  while (idx >= n) {
    idx -= n;
    octMove += 12;
  }
  while (idx < 0) {
    idx += n;
    octMove -= 12;
  }
  return { idx, octMove };
}

export function nextRunPitch(S) {
  const run = S.run;
  if (!run.active) return null;
  if (run.pattern) {
    const p = wrapLead(S, run.pattern[run.patPos]);
    run.patPos += 1;
    if (run.patPos >= run.pattern.length) endRun(S);
    return p;
  }
  const pitchAt = (idx, oct) => S.tonic + S.poolSorted[idx] + run.baseOct + oct;
  const p = wrapLead(S, pitchAt(run.idx, run.oct));
  run.len -= 1;
  if (run.len <= 0) {
    endRun(S);
    return p;
  }
  const steps = run.len > 10 && !run.noSkip && S.rng() < 0.22 ? 2 : 1;
  const next = stepIndex(S, run.idx, run.dir * steps);
  const raw = pitchAt(next.idx, run.oct + next.octMove);
  if (raw >= S.range.max) {
    const below = stepIndex(S, run.idx, -1);
    Object.assign(run, { dir: -1, idx: below.idx, oct: run.oct - 12 + below.octMove });
  } else if (raw <= S.range.min) {
    const above = stepIndex(S, run.idx, 1);
    Object.assign(run, { dir: 1, idx: above.idx, oct: run.oct + 12 + above.octMove });
  } else {
    Object.assign(run, { idx: next.idx, oct: run.oct + next.octMove });
  }
  return p;
}
