// Hook riffs: a two-bar cell on a rhythm of the pattern bank, repeated with changes; the first chorus riff becomes
// the chorus theme that later choruses bring back.
import { clamp, compLevel, energyLevel, pickInt } from './deps.js';
import { emptyMotif } from './motifs.js';
import { chordTonePCsForBar, pickNote } from './note_choice.js';
import { chooseLeadPatternTemplate, patternMovePitch } from './patterns.js';
import { wrapLead } from './register.js';
import { endRun } from './runs.js';
import { familySet, isBluesSong, isJazz, isRocky, isWorld } from './style.js';
import { mod12, round2, sign } from './util.js';
import { report } from '../../core/report.js';

export const noHookPlan = () => ({ startBar: -999, endBar: -999, steps: null, durs: null, notes: null, idx: 0 });

export function hookActiveInBar(S, b) {
  const h = S.hook;
  return h.startBar <= b && b < h.endBar && !!h.steps && !!h.durs && !!h.notes && h.idx < h.steps.length;
}

function riffRhythm(S, tpl, startBar, count) {
  const eighth = S.ppq / 2;
  const gap = Math.floor(0.008 * S.ppq);
  const en = energyLevel(S.cfg);
  const steps = [];
  const durs = [];
  for (let j = 0; j < count; j += 1) {
    const phraseEnd = j % 4 === 3;
    const cell = phraseEnd ? tpl.rhCad : j % 4 === 1 ? tpl.rhB : tpl.rhA;
    const slots = cell.filter((s) => s >= 0 && s <= 7).sort((a, b) => a - b);
    const endRest = phraseEnd || en === 0 ? 1 : 0;
    slots.forEach((s, k) => {
      const last = k === slots.length - 1;
      let len = last ? Math.max(s + 1, 8 - endRest) - s : slots[k + 1] - s;
      if (phraseEnd && s === 4) len = Math.max(len, 3);
      if (last && len === 1 && (slots.length === 1 || s - slots[k - 1] >= 2)) len = 2;
      steps.push((startBar + j) * S.bar + eighth * s);
      durs.push(Math.max(30, len * eighth - gap));
    });
  }
  return { steps, durs };
}

/** The nearest of 14 pool tones (each tried in every octave) to a target: always 14 draws. */
function snapNear(S, target) {
  let best = null;
  for (let k = 0; k < 14; k += 1) {
    const base = S.tonic + S.pool[pickInt(S.rng, 0, S.pool.length - 1)];
    let local = wrapLead(S, base);
    for (const o of [-24, -12, 0, 12, 24]) {
      const c = wrapLead(S, base + o);
      if (Math.abs(c - target) < Math.abs(local - target)) local = c;
    }
    if (best === null || Math.abs(local - target) < Math.abs(best - target)) best = local;
  }
  return best;
}

function nearestChordTone(S, r, bar) {
  let best = null;
  for (const pc of chordTonePCsForBar(S, bar)) {
    for (const o of [-24, -12, 0, 12, 24]) {
      const c = wrapLead(S, r - mod12(r) + pc + o);
      if (best === null || Math.abs(c - r) < Math.abs(best - r)) best = c;
    }
  }
  return best;
}

export function startHookLeadPlan(S, startBar, barsCount) {
  try {
    planHook(S, startBar, barsCount);
  } catch (error) {
    report('lead hook plan', error);
    S.hook = noHookPlan();
  }
}

function planHook(S, S0, N) {
  const fam = S.fam;
  const rock = isRocky(fam);
  const jazz = isJazz(fam);
  const chorus = S.secOf(S0) === 'B';
  const u = chorus ? S.chorusUses : 0;
  const theme = chorus && S.theme && S.theme.cycleNotes.length ? S.theme : null;
  const M = (S.range.min + S.range.max) / 2;
  const tpl = chooseLeadPatternTemplate(S, 'hook', { startBar: S0, barsCount: N, chorus, soloFlag: false });
  const { steps, durs } = riffRhythm(S, tpl, S0, N);
  let c = Math.max(1, steps.filter((t) => t < (S0 + 2) * S.bar).length);
  let cell = [];
  if (theme) {
    c = theme.cycleLen;
    cell = Array.from({ length: c }, (_, i) => theme.cycleNotes[i % theme.cycleNotes.length]);
  }
  const h = N >= 8 ? 4 : 2;
  const [up, down] = jazz ? [3, -1] : rock ? [6, -5] : [5, -4];
  const centre = (j) => M + (j >= h ? up : down) + (chorus ? (jazz ? 1 : 2) : 0);
  let prev = Math.round(M + (rock ? -5 : jazz ? -1 : -3) + (chorus ? 2 : 0));
  const comp = compLevel(S.cfg);
  const influence = clamp(0.34 + 0.65 * S.patternInfluence, 0.34, 0.88);
  const notes = steps.map((t, e) => {
    const B = Math.floor(t / S.bar);
    const j = B - S0;
    const slot = Math.round((t - B * S.bar) / (S.ppq / 2));
    const strong = slot === 0 || slot === 4;
    let n;
    if (e < c && theme) {
      n = cell[e];
      if (u >= 2 && j >= Math.floor(Math.max(4, N) / 2) && n + 12 <= S.range.max) n += 12;
      if (u >= 1 && e === c - 1 && !strong) n = snapNear(S, u % 2 === 1 ? n + 2 : n - 2);
      if (strong) n = nearestChordTone(S, n, B);
      else if (Math.abs(n - prev) > 9) n = snapNear(S, prev + 5 * sign(n - prev));
    } else if (e < c) {
      const chordPCs = chordTonePCsForBar(S, B);
      if (strong) {
        n = nearestChordTone(S, Math.round(0.6 * centre(j) + 0.4 * prev), B);
      } else if (S.rng() < influence) {
        n = patternMovePitch(S, prev, tpl.contour[e % tpl.contour.length], chordPCs, false, tpl);
        if (Math.abs(n - prev) > 7) n = snapNear(S, prev + 4 * sign(n - prev));
      } else {
        n = pickNote(S, prev, chordPCs, false, comp, null, false);
        if (Math.abs(n - prev) > 7) n = snapNear(S, prev + 4 * sign(n - prev));
        if (S.rng() < 0.22) n = prev;
      }
      cell.push(n);
    } else {
      let base = cell[e % c];
      const q = Math.floor(e / c);
      if (N >= 8 && j >= 4 && base + 12 <= S.range.max) base += 12;
      if (e % c === c - 1 && !strong) base = snapNear(S, q % 2 === 1 ? base - 2 : base + 2);
      if (Math.abs(base - prev) > 9) base = snapNear(S, prev + 5 * sign(base - prev));
      n = strong ? nearestChordTone(S, Math.round(0.55 * centre(j) + 0.45 * base), B) : base;
    }
    prev = n;
    return n;
  });
  if (chorus && !S.theme && cell.length) S.theme = { cycleLen: c, cycleNotes: cell.slice(0, c) };
  S.hook = { startBar: S0, endBar: S0 + N, steps, durs, notes, idx: 0 };
}

const RIFF_FAMILIES = familySet(
  'POP_MAINSTREAM POP_SYNTH DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB DUBSTEP ' +
    'HIPHOP_BOOMBAP TRAP_HALFTIME LOFI RNB CINEMATIC_SCORE AMBIENT_PAD',
);
const EIGHT_BAR_RIFFS = familySet('DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB DUBSTEP');

function hookChance(S, isChorus) {
  const fam = S.fam;
  const jazz = isJazz(fam);
  const en = energyLevel(S.cfg);
  let p = 0.55;
  if (fam.startsWith('ROCK') || isBluesSong(S.cfg)) p += 0.12;
  if (jazz) p -= 0.16 + (S.cfg.feel === 'swing' || S.cfg.feel === 'swing8' ? 0.06 : 0);
  if (isChorus) p += jazz ? 0.06 : 0.1;
  if (en === 0) p -= 0.08;
  if (en === 2) p += 0.08;
  if (fam === 'AMBIENT_PAD' || fam === 'CINEMATIC_SCORE') p -= 0.18;
  if (fam === 'HIPHOP_BOOMBAP' || fam === 'TRAP_HALFTIME') p -= 0.08;
  return clamp(p, 0.12, 0.8);
}

function startHere(S, b, count) {
  startHookLeadPlan(S, b, count);
  S.motif = emptyMotif();
  endRun(S);
}

/** The start rules of one bar, run after the bar's phrase-start motif decision. */
export function hookStartRules(S, b, isChorus, soloFlag) {
  const sec = S.secOf(b);
  const prevSec = b === 0 ? sec : S.secOf(b - 1);
  if (!soloFlag && sec === 'B' && prevSec !== 'B') {
    S.chorusUses += 1;
    let run = 0;
    while (S.secOf(b + run) === 'B' && b + run < S.bars) run += 1;
    startHere(S, b, Math.min(8, Math.max(4, run)));
    return;
  }
  if (hookActiveInBar(S, b)) {
    S.motif = emptyMotif();
    endRun(S);
    return;
  }
  if (soloFlag) return;
  const fam = S.fam;
  const eligible =
    fam !== 'CLASSICAL' &&
    (fam.startsWith('ROCK') || isJazz(fam) || isBluesSong(S.cfg) || RIFF_FAMILIES.has(fam) || isWorld(fam));
  if (!eligible) {
    S.hook = noHookPlan();
    return;
  }
  if (S.rng() < hookChance(S, isChorus)) startHere(S, b, isJazz(fam) ? 4 : EIGHT_BAR_RIFFS.has(fam) ? 8 : 4);
  else S.hook = noHookPlan();
}

/**
 * Plays the active plan on one slot at tick t (after jitter and the bar clamp, before swing). Returns false when the
 * plan has run out (the slot then takes the ordinary logic), true when the slot is done (a riff note or silence).
 */
export function playHookSlot(S, bs, t) {
  const h = S.hook;
  if (h.idx >= h.steps.length) return false;
  if (t !== h.steps[h.idx]) return true;
  const last = S.notes[S.notes.length - 1];
  if (last && last.t + last.dur > t) last.dur = Math.max(30, t - last.t - Math.floor(0.01 * S.ppq));
  let dur = h.durs[h.idx];
  const room = bs.base + S.bar - t - 3;
  if (room > 30) dur = Math.min(dur, room);
  dur = Math.max(30, dur);
  let vib = null;
  if (dur >= Math.floor(0.7 * S.ppq)) {
    const v = S.vibRng;
    vib = {
      on: true,
      tailMs: clamp(190 + Math.round(220 * v()), 120, 520),
      rateHz: round2(5.4 + 1.6 * v()),
      depthCents: clamp(24 + Math.round(14 * v()), 12, 55),
    };
  }
  const note = h.notes[h.idx];
  S.write(t, dur, note, S.velBase - pickInt(S.rng, 0, 14), vib);
  bs.prev = note;
  bs.prevHold = 1;
  bs.holdUntil = t + dur - Math.floor(0.05 * S.ppq);
  h.idx += 1;
  return true;
}
