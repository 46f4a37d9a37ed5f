// The lead's range functions, scale pitches, register arc, per-bar register window and early-start retarget.
import { clamp, pickInt } from './deps.js';
import { mod12 } from './util.js';
import { report } from '../../core/report.js';

export function wrapLead(S, x) {
  let v = x;
  while (v < S.range.min) v += 12;
  while (v > S.range.max) v -= 12;
  return v;
}

export function shiftIntoLeadWindow(x, lo, hi) {
  let a = lo;
  let b = hi;
  if (b < a) [a, b] = [b, a];
  let v = x;
  while (v > b) v -= 12;
  while (v < a) v += 12;
  return clamp(v, a, b);
}

/** Every pitch of the range whose class is in the pool, ascending (the folded tonic alone when none is). */
export function buildScalePitches(S) {
  const out = [];
  for (const off of [-24, -12, 0, 12, 24]) {
    for (const v of S.poolSorted) {
      const p = wrapLead(S, S.tonic + v + off);
      if (!out.includes(p)) out.push(p);
    }
  }
  out.sort((a, b) => a - b);
  return out.length ? out : [wrapLead(S, S.tonic)];
}

function nearestScaleIndex(S, target) {
  const list = S.scalePitches;
  let best = 0;
  for (let i = 1; i < list.length; i += 1) {
    if (Math.abs(list[i] - target) < Math.abs(list[best] - target)) best = i;
  }
  return best;
}

export const nearestScalePitch = (S, target) => S.scalePitches[nearestScaleIndex(S, target)];

export function moveScaleSteps(S, refPitch, steps) {
  const i = clamp(nearestScaleIndex(S, refPitch) + steps, 0, S.scalePitches.length - 1);
  return S.scalePitches[i];
}

export function nearestChordTonePitch(S, target, chordPCs) {
  if (!chordPCs || chordPCs.length === 0) return nearestScalePitch(S, target);
  let best = null;
  for (const pc of chordPCs) {
    for (const off of [-24, -12, 0, 12, 24]) {
      const c = wrapLead(S, target - mod12(target) + pc + off);
      if (best === null || Math.abs(c - target) < Math.abs(best - target)) best = c;
    }
  }
  return best;
}

const ARC_FIELDS = [
  ['introCeil', 8, 11],
  ['earlyCeil', 11, 14],
  ['verseLift', 3, 6],
  ['prePeakLift', 5, 8],
  ['chorusLift', 8, 11],
  ['soloLift', 11, 15],
  ['climaxLift', 15, 20],
  ['resolveDrop', 3, 5],
  ['topReserve', 3, 5],
];

/** The song's register arc: drawn once (nine draws, in field order) and kept on the configuration. */
export function leadArcProfile(S) {
  if (S.cfg.__tvLeadArcProfile) return S.cfg.__tvLeadArcProfile;
  const arc = {};
  for (const [name, lo, hi] of ARC_FIELDS) arc[name] = pickInt(S.rng, lo, hi);
  S.cfg.__tvLeadArcProfile = arc;
  return arc;
}

export function leadBarWindowForBar(S, b, sec, isChorus, soloFlag, phrasePos) {
  const lo = S.range.min;
  const hi = S.range.max;
  const P = leadArcProfile(S);
  const songPos = b / Math.max(1, S.bars - 1);
  let floor = lo;
  let ceil;
  if (b === 0) ceil = lo + P.introCeil;
  else if (b === 1) ceil = lo + P.earlyCeil;
  else ceil = lo + P.earlyCeil + Math.round(songPos * P.verseLift);
  if (b <= 1) {
    floor = Math.max(lo, 53);
    ceil = b === 0 ? clamp(ceil, floor + 3, floor + 5) : clamp(ceil, floor + 5, floor + 7);
  }
  if (phrasePos === 1) ceil += Math.max(1, Math.round(0.35 * P.prePeakLift));
  else if (phrasePos === 2) ceil += P.prePeakLift;
  else if (phrasePos === 3) ceil -= P.resolveDrop;
  if (isChorus) ceil += P.chorusLift;
  if (soloFlag) ceil += P.soloLift;
  if (songPos >= 0.6 && (isChorus || soloFlag) && phrasePos >= 1) {
    ceil += Math.round(P.climaxLift * Math.min(1, (songPos - 0.6) / 0.4));
  }
  if (!isChorus && !soloFlag && sec !== 'B') ceil -= 1;
  const allowAltissimo =
    songPos >= 0.42 && (((soloFlag || isChorus) && phrasePos >= 2) || (soloFlag && songPos >= 0.75));
  const topCap = allowAltissimo ? hi : Math.max(lo + 8, hi - P.topReserve);
  if (b <= 1) {
    const cap = Math.min(topCap, floor + (b === 0 ? 6 : 8));
    ceil = clamp(ceil, Math.min(cap, floor + (b === 0 ? 4 : 6)), cap);
  } else {
    ceil = clamp(ceil, lo + 7, topCap);
  }
  return { min: floor, max: Math.round(ceil), allowAltissimo };
}

const hugsFloor = (p, floor) => p <= floor + 1;

/** In bars 0 and 1, lifts a pitch that hugs the floor to a pool tone a little above it (chord tones preferred). */
export function retargetEarlySaxStartPitch(S, n, prevPitch, chordPCs, strongBeat, barIndex, floorNow, hiNow) {
  if (barIndex !== 0 && barIndex !== 1) return n;
  try {
    const floor = Math.max(S.range.min, floorNow);
    const hi = Math.min(hiNow, floor + (barIndex === 0 ? 6 : 8));
    const p = clamp(n, floor, hi);
    const hasPrev = prevPitch !== null && prevPitch !== undefined;
    const mustLift =
      hugsFloor(p, floor) &&
      (!strongBeat || (hasPrev && hugsFloor(prevPitch, floor)) || (hasPrev && Math.abs(p - prevPitch) <= 1));
    if (!mustLift) return p;
    const target = Math.max(floor + 3, Math.min(hi, floor + (strongBeat ? 4 : 3)));
    const chords = chordPCs && chordPCs.length > 0;
    let best = null;
    let bestScore = Infinity;
    for (let c = floor + 2; c <= hi; c += 1) {
      if (!S.poolSorted.includes(mod12(c - S.tonic))) continue;
      let score = Math.abs(c - target);
      if (chords) {
        const isChord = chordPCs.includes(mod12(c));
        if (isChord) score -= strongBeat ? 1.4 : 0.8;
        else if (strongBeat) score += 0.5;
      }
      if (hasPrev) score += 0.18 * Math.abs(c - prevPitch) + (c === prevPitch ? 1.1 : 0);
      if (c === p) score += 0.9;
      if (score < bestScore) {
        bestScore = score;
        best = c;
      }
    }
    return best ?? p;
  } catch (error) {
    report('lead early-start retarget', error);
    return n;
  }
}
