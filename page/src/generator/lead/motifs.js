// Repeating motifs: from a template, as a saxophone lick, or as a walk over the pool.
import { clamp, pickInt } from './deps.js';
import { chooseLeadPatternTemplate, patternMovePitch } from './patterns.js';
import { nearestChordTonePitch, wrapLead } from './register.js';
import { mod12 } from './util.js';
import { report } from '../../core/report.js';

export const emptyMotif = () => ({ offsets: null, pos: 0, repeatsLeft: 0, shift: 0 });
export const motifHasNotes = (S) => S.motif.offsets !== null && S.motif.pos < S.motif.offsets.length;

export function buildMotifOffsetsFromTemplate(S, tpl, ctx) {
  try {
    const { min, max } = S.range;
    let centre = Math.round((min + max) / 2);
    if (ctx.isChorus) centre += 3;
    if (ctx.preferHigh === true) centre += 4;
    if (ctx.preferHigh === false) centre -= 4;
    centre = clamp(centre, min + 3, max - 3);
    const cell = [nearestChordTonePitch(S, centre, ctx.chordPCs)];
    for (let i = 1; i < tpl.motifSlots.length; i += 1) {
      const slot = tpl.motifSlots[i];
      const step = tpl.contour[i % tpl.contour.length];
      cell.push(patternMovePitch(S, cell[i - 1], step, ctx.chordPCs, slot === 0 || slot === 4, tpl));
    }
    const last = cell.length - 1;
    if (ctx.isChorus && (tpl.id === 'anthem_rise' || tpl.id === 'octave_tag') && cell[last] + 12 <= max) {
      cell[last] += 12;
    }
    const offsets = cell.map((p) => p - S.tonic);
    const out = [...offsets];
    for (let r = 1; r < clamp(tpl.motifRepeat, 1, 3); r += 1) out.push(...offsets.slice(1));
    return out;
  } catch (error) {
    report('lead template motif', error);
    return null;
  }
}

const isChordPitch = (p, chordPCs) => chordPCs.includes(mod12(p));

/** A pool walk of `count` raw pitches from `idx`, `oct`, turning at 2 semitones inside the range ends. */
function walkCell(S, idx0, oct0, dir0, count) {
  const pool = S.poolSorted;
  const { min, max } = S.range;
  let idx = idx0;
  let oct = oct0;
  let dir = dir0;
  const out = [S.tonic + pool[idx] + oct];
  while (out.length < count) {
    idx += dir;
    if (idx >= pool.length) {
      idx = 0;
      oct += 12;
    }
    if (idx < 0) {
      idx = pool.length - 1;
      oct -= 12;
    }
    let p = S.tonic + pool[idx] + oct;
    if (p > max - 2) {
      dir = -1;
      oct -= 12;
      p -= 12;
    } else if (p < min + 2) {
      dir = 1;
      oct += 12;
      p += 12;
    }
    out.push(p);
  }
  return out;
}

function lickFigure(S, cell) {
  const { rng } = S;
  let fig;
  // The bounce is only offered to cells of 4 or more notes; the draw is taken only then.
  if (cell.length >= 4 && rng() < 0.35) {
    fig = [
      cell[0],
      cell[1],
      cell[2],
      cell[1],
      cell[2],
      cell[3],
      ...cell.slice(4),
      cell[cell.length - 2],
      cell[cell.length - 3],
    ];
  } else {
    fig = [...cell, ...cell.slice(1, -1).reverse()];
    if (rng() < 0.55) fig.push(cell[0]);
  }
  // The tail cut is offered only to figures longer than 4; its size is a second draw.
  if (fig.length > 4 && rng() < 0.35) fig = fig.slice(0, Math.max(4, fig.length - pickInt(rng, 1, 2)));
  return fig;
}

function lickMotif(S, len, startIdx, baseOct, preferHigh) {
  const { rng } = S;
  const fast = (S.cfg.bpm || 120) >= 160;
  const cellLen = fast ? pickInt(rng, 3, 4) : pickInt(rng, 3, 5);
  const dir = preferHigh === true ? 1 : preferHigh === false ? -1 : rng() < 0.55 ? 1 : -1;
  const fig = lickFigure(S, walkCell(S, startIdx, baseOct, dir, cellLen));
  const plays = fast ? pickInt(rng, 2, 3) : pickInt(rng, 2, 4);
  const out = [];
  // Each play (the first one included) is followed by the stutter chance while 3 or more notes are still missing.
  for (let k = 0; k < plays && out.length < len; k += 1) {
    out.push(...(k === 0 ? fig : fig.slice(1)));
    if (len - out.length >= 3 && rng() < 0.18) out.push(out[out.length - 1], out[out.length - 1]);
  }
  const tail = out.slice(-4);
  while (out.length < len) out.push(...tail);
  if (len >= 8 && rng() < 0.65) {
    out[3] = out[1];
    out[6] = out[4];
  }
  return out.slice(0, len);
}

function walkMotif(S, len, startIdx, baseOct, comp, soloFlag) {
  const { rng } = S;
  const pool = S.poolSorted;
  const { min, max } = S.range;
  const upCount = Math.max(3, Math.floor(0.55 * len));
  let idx = startIdx;
  let oct = baseOct;
  const out = [S.tonic + pool[idx] + oct];
  for (let k = 1; k < len; k += 1) {
    // Draw order per step: reversal, then the skip (only where skips are allowed), then the repeat.
    let dir = k < upCount ? 1 : -1;
    if (rng() < 0.18) dir = -dir;
    const skip = comp >= 1 && !soloFlag && rng() < 0.22;
    if (rng() < (soloFlag ? 0.1 : 0.22)) {
      out.push(out[k - 1]);
      continue;
    }
    idx += dir * (skip ? 2 : 1);
    while (idx >= pool.length) {
      idx -= pool.length;
      oct += 12;
    }
    while (idx < 0) {
      idx += pool.length;
      oct -= 12;
    }
    let p = S.tonic + pool[idx] + oct;
    if (p > max - 2) {
      oct -= 12;
      p -= 12;
    } else if (p < min + 2) {
      oct += 12;
      p += 12;
    }
    out.push(p);
  }
  if (len >= 8 && rng() < 0.75) {
    out[2] = out[1];
    out[5] = out[4];
  }
  if (len >= 10 && rng() < 0.55) out[len - 2] = out[len - 3];
  return out;
}

function motifStart(S, preferHigh, isChorus, soloFlag, chordPCs) {
  const { rng } = S;
  const { min, max } = S.range;
  const pool = S.poolSorted;
  // The random start index is one pickInt over the pool.
  let idx = pickInt(rng, 0, pool.length - 1);
  const past = S.barState.phrasePos >= 1 || S.barWin.allowAltissimo;
  let oct = 0;
  if (isChorus && past && rng() < 0.28) oct += 12;
  if (preferHigh === true && past) oct += 12;
  if (preferHigh === false || S.barWin.max <= min + 14) oct -= 12;
  oct = clamp(oct, -12, soloFlag ? 12 : 24);
  for (let k = 0; k < 8 && S.tonic + pool[idx] + oct < min + 6; k += 1) oct += 12;
  for (let k = 0; k < 8 && S.tonic + pool[idx] + oct > max - 6; k += 1) oct -= 12;
  if (soloFlag && chordPCs.length > 0) {
    for (let k = 0; k < 10; k += 1) {
      const j = pickInt(rng, 0, pool.length - 1);
      if (isChordPitch(wrapLead(S, S.tonic + pool[j] + oct), chordPCs)) {
        idx = j;
        break;
      }
    }
  }
  return { idx, oct };
}

/** Motif offsets in semitones from the tonic, not yet folded into the range. */
export function buildMotifOffsets(S, preferHigh, comp, isChorus, soloFlag, chordPCs) {
  const { rng } = S;
  // Draw order: the length, the start index and octave, the chord-tone start tries, then the material itself.
  const len = soloFlag ? pickInt(rng, 8, 14) : pickInt(rng, 5, 9);
  const { idx, oct } = motifStart(S, preferHigh, isChorus, soloFlag, chordPCs);
  const soloLead = soloFlag && S.soloRequested;
  if (soloLead) {
    const tpl = chooseLeadPatternTemplate(S, 'motif', { chorus: isChorus, soloFlag });
    const chance = clamp(0.18 + S.patternInfluence * 0.72, 0.18, 0.86);
    // The chance is drawn whether or not a template came back.
    if (rng() < chance && tpl) {
      const offs = buildMotifOffsetsFromTemplate(S, tpl, { isChorus, preferHigh, chordPCs });
      if (offs && offs.length >= 4) return offs;
    }
  }
  const pitches =
    soloLead && rng() < 0.72 ? lickMotif(S, len, idx, oct, preferHigh) : walkMotif(S, len, idx, oct, comp, soloFlag);
  return pitches.map((p) => p - S.tonic);
}

export function safeShiftToRange(S, testPitch, shift) {
  const w = wrapLead(S, testPitch + shift);
  if (w === S.range.min) return shift + 12;
  if (w === S.range.max) return shift - 12;
  return shift;
}

export function startPhraseMotif(S, preferHigh, comp, isChorus, soloFlag, chordPCs) {
  const { rng } = S;
  const offsets = buildMotifOffsets(S, preferHigh, comp, isChorus, soloFlag, chordPCs);
  let repeatsLeft = 1;
  if (soloFlag) repeatsLeft = rng() < 0.22 ? 1 : rng() < 0.78 ? 2 : 3;
  S.motif = { offsets, pos: 0, repeatsLeft, shift: 0 };
  if (soloFlag && offsets.length && rng() < 0.4) {
    S.motif.shift = safeShiftToRange(S, S.tonic + offsets[0], rng() < 0.55 ? 12 : -12);
  }
}

export function bumpMotifRepeatShift(S) {
  const { rng } = S;
  let shift = 0;
  if (S.soloRequested && rng() < 0.55) shift = rng() < 0.58 ? 12 : -12;
  else if (rng() < 0.18) shift = rng() < 0.5 ? 12 : -12;
  const first = S.motif.offsets?.[0] ?? 0;
  S.motif.shift = safeShiftToRange(S, S.tonic + first, shift);
}
