// The bar loop: per-bar state, register target and window, density, grid, motifs, hooks, rests and the slot loop.
import { applySwing, clamp, compLevel, energyLevel, pickInt } from './deps.js';
import { emptyMotif, motifHasNotes, startPhraseMotif } from './motifs.js';
import { chordTonePCsForBar } from './note_choice.js';
import { openingBarActive } from './opening.js';
import { leadBarWindowForBar, shiftIntoLeadWindow } from './register.js';
import { planBarRest } from './rests.js';
import { chooseRhythmSlotsForBar, isSixteenGrid, isTripGrid, maybeSoloSpeedVariation } from './rhythm.js';
import { hookActiveInBar, hookStartRules, noHookPlan, playHookSlot } from './riffs.js';
import { endRun } from './runs.js';
import { shapeAndWrite } from './shaping.js';
import { showBarState } from './bar_state.js';
import { familySet, isBluesSong, isJazz, isRocky } from './style.js';
import { round2 } from './util.js';

function registerTarget(S, pos, isChorus, sectionChange) {
  const { min, max } = S.range;
  const mid = (min + max) / 2;
  const fam = S.fam;
  let offs;
  let lift;
  if (isJazz(fam)) [offs, lift] = [[-7, -4, 1, -3], 3];
  else if (isRocky(fam)) [offs, lift] = [[-9, -5, 2, -2], 4];
  else [offs, lift] = [[-8, -4, 3, -1], 4];
  let t = mid + offs[pos] + (isChorus ? lift : 0) - (sectionChange && !isChorus ? 2 : 0);
  return Math.round(clamp(t, min + 4, max - 4));
}

const DENSITY_BY_FAMILY = {
  HIPHOP_BOOMBAP: 0.35,
  TRAP_HALFTIME: 0.3,
  DISCO_4OTF: 0.45,
  EDM_HOUSE_TECHNO: 0.45,
  JAZZ_SWING: 0.7,
  CLASSICAL: 0.32,
  JAZZ_MODAL: 0.48,
  JAZZ_FUSION: 0.52,
};
const LEVEL = { easy: 0, normal: 1, hard: 2 };

function barDensity(S, bs) {
  const P = S.diff;
  const en = energyLevel(S.cfg);
  const comp = compLevel(S.cfg);
  const bpm = S.cfg.bpm || 120;
  let d = 0.55 + (bs.solo ? P.soloDensityBonus : 0) + (en === 2 ? 0.06 : 0);
  if (S.fam in DENSITY_BY_FAMILY) d = DENSITY_BY_FAMILY[S.fam];
  if (comp === 0) d -= 0.12;
  if (comp === 2) d += 0.1;
  if (bs.isChorus) d += 0.06;
  if (bs.openingBar) d *= bs.b === 0 ? 0.72 : 0.82;
  d *= P.densityMul;
  const cap = bs.openingBar ? P.openingDensityCap : P.densityCap;
  d = clamp(d, 0.1, cap);
  if (bs.solo) {
    const lv = LEVEL[S.diffLevel];
    if (bpm >= 160) d *= [0.58, 0.7, 0.82][lv];
    else if (bpm >= 145) d *= [0.68, 0.8, 0.92][lv];
    d = clamp(d, 0.1, Math.min(0.92, cap + 0.08));
  }
  return d;
}

const SLOW_BURSTS = familySet('LOFI RNB HIPHOP_BOOMBAP TRAP_HALFTIME');
const HOOKY = familySet(
  'POP_MAINSTREAM POP_SYNTH DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB DUBSTEP ' +
    'HIPHOP_BOOMBAP TRAP_HALFTIME LOFI RNB',
);

function phraseStart(S, bs) {
  const { rng } = S;
  S.plan.breathUsedInPhrase = false;
  let wanted = false;
  if (!bs.openingBar) {
    wanted =
      bs.solo ||
      ((HOOKY.has(S.fam) || S.fam.startsWith('WORLD_')) && rng() < 0.42) ||
      (bs.isChorus && rng() < 0.32) ||
      rng() < 0.08;
  }
  if (wanted) {
    startPhraseMotif(S, bs.solo || bs.isChorus ? true : null, compLevel(S.cfg), bs.isChorus, bs.solo, bs.chordPCs);
  } else {
    S.motif = emptyMotif();
  }
  // The run-ending draw is taken at every phrase start, opening bars included.
  if (rng() < 0.8) endRun(S);
}

function biases(S, bs) {
  const { rng } = S;
  const lifted = bs.solo || bs.isChorus;
  let high = false;
  if (lifted && (bs.pos === 1 || bs.pos === 2)) high = true;
  else if (bs.pos === 2) high = rng() < 0.18;
  if (bs.b <= 1 && !lifted) high = false;
  let low = false;
  if (bs.openingBar) low = false;
  else if (bs.b <= 1) low = true;
  else if (!lifted && (bs.pos === 0 || bs.pos === 3)) low = rng() < 0.58;
  bs.highBias = high;
  bs.lowBias = low;
}

function beginBar(S, b) {
  const sec = S.secOf(b);
  const isChorus = sec === 'B';
  const pos = b % 4;
  const sectionChange = b > 0 && S.secOf(b - 1) !== sec;
  const solo = S.songPlan ? S.roleOf(b) === 'solo' && S.songSoloEnabled : S.soloRequested;
  S.barState = {
    fam: S.fam,
    isChorus,
    phrasePos: pos,
    isBlues: false,
    phraseOctLeapDone: pos === 0 ? false : S.barState.phraseOctLeapDone,
    regTarget: null,
  };
  S.barState.regTarget = registerTarget(S, pos, isChorus, sectionChange);
  S.barWin = leadBarWindowForBar(S, b, sec, isChorus, solo, pos);
  S.barState.regTarget = shiftIntoLeadWindow(S.barState.regTarget, S.barWin.min, S.barWin.max);
  showBarState(S.barState);
  return {
    b,
    base: b * S.bar,
    sec,
    isChorus,
    pos,
    phraseEnd: (b + 1) % 4 === 0,
    sectionChange,
    solo,
    openingBar: openingBarActive(S, b),
    holdUntil: -1,
    prev: S.carried.prev,
    prevPrev: S.carried.prevPrev,
    prevHold: 1,
    burstLeft: 0,
    restLeft: 0,
    lastNote: 0,
    alt: 0,
    micro: 0,
    buddy: false,
    restTrimmed: false,
  };
}

function sizes(S, bs, L, i8) {
  const fam = S.fam;
  let [bMin, bMax, rMin, rMax] = bs.solo ? [3, 5, 1, 2] : [2, 4, 1, 2];
  if (fam === 'AMBIENT_PAD' || fam === 'CINEMATIC_SCORE') [bMin, bMax, rMin, rMax] = [1, 2, 2, 4];
  if (SLOW_BURSTS.has(fam)) [bMin, bMax, rMin, rMax] = [2, bs.solo ? 4 : 3, 1, 3];
  const short = L <= Math.floor(0.34 * S.ppq);
  const fast = bs.sixteen || bs.trip;
  if (short) {
    bMin = Math.max(bMin, 3);
    bMax = Math.max(bMax, 5);
    rMax = Math.max(rMax, 2);
  }
  if (bs.phraseEnd && i8 >= 5) {
    bMin = Math.max(1, Math.min(bMin, 2));
    bMax = Math.max(bMin, Math.min(bMax, 3));
    rMin = Math.max(rMin, 1);
  }
  if (bs.solo) {
    bMin = Math.max(2, Math.min(bMin, 3));
    bMax = Math.max(bMin, Math.min(bMax, 4));
    rMin = Math.max(rMin, 2);
    rMax = Math.max(rMax, 3);
    if (fast) {
      bMax = Math.min(bMax, 3);
      rMin = Math.max(rMin, 2);
    }
  }
  if (S.diffLevel === 'easy') {
    bMin = Math.max(1, Math.min(bMin, 2));
    bMax = Math.max(bMin, Math.min(bMax, fast || short ? 2 : 3));
    rMin = Math.max(rMin, bs.solo ? 2 : 1);
    rMax = Math.max(rMax, bs.solo ? 3 : 2);
  }
  if (S.diffLevel === 'hard') {
    bMax = Math.max(bMax, Math.min(5, bMax + 1));
    if (bs.solo && fast) rMin = Math.max(1, rMin - 1);
  }
  return { bMin, bMax, rMin, rMax };
}

/** Cuts the note sounding into the rest window once per bar and stops holds at the rest's start. */
function trimBeforeRest(S, bs) {
  const rs = bs.rest.start;
  for (let k = S.notes.length - 1; k >= 0; k -= 1) {
    const n = S.notes[k];
    if (n.t + n.dur > rs) {
      const cut = Math.max(60, rs - n.t - Math.floor(0.02 * S.ppq));
      if (cut < n.dur) n.dur = cut;
      break;
    }
    if (n.t < bs.base - S.bar) break;
  }
  bs.holdUntil = Math.min(bs.holdUntil, rs);
}

function slotStep(S, bs, slot) {
  const { rng, ppq, cfg } = S;
  let t = bs.base + slot.o;
  if (bs.solo && S.fam !== 'CLASSICAL') t += Math.floor((2 * rng() - 1) * Math.min(18, Math.floor(ppq / 28)));
  t = clamp(t, bs.base, bs.base + S.bar - 1);
  const i8 = Math.floor(slot.o / (ppq / 2));
  const tRaw = t;
  if (hookActiveInBar(S, bs.b) && playHookSlot(S, bs, t)) return;
  if (bs.rest.start >= 0 && bs.rest.start <= tRaw && tRaw < bs.rest.until) {
    if (!bs.restTrimmed) {
      bs.restTrimmed = true;
      trimBeforeRest(S, bs);
    }
    return;
  }
  if (cfg.feel === 'swing' && bs.grid === S.grids.rt8) t = applySwing(t, ppq, 0.85);
  if (t < bs.holdUntil) return;
  const hookActive = hookActiveInBar(S, bs.b);
  if (!hookActive && bs.restLeft > 0) {
    bs.restLeft -= 1;
    bs.lastNote = 0;
    bs.alt = Math.min(8, bs.alt + 1);
    return;
  }
  const cadence = !bs.solo && bs.phraseEnd && slot.o === 2 * ppq && S.cadenceFamily;
  let d = cadence ? 1.0 : bs.density;
  if (bs.phraseEnd && i8 >= 5) d *= bs.sixteen ? 0.62 : 0.72;
  d = clamp(d, 0.08, 0.88);
  if (S.run.active) d = Math.max(d, 0.82);
  if (motifHasNotes(S)) d = Math.max(d, bs.solo ? 0.72 : 0.58);
  if (bs.buddy) d = 1.0;
  let play = bs.burstLeft > 0 || rng() <= d;
  const sz = sizes(S, bs, slot.L, i8);
  if (!play && bs.lastNote && bs.alt >= 3 && slot.L <= Math.floor(0.55 * ppq)) play = true;
  if (!play) {
    const rMin = bs.micro >= 1 ? Math.max(sz.rMin, 2) : sz.rMin;
    const len = pickInt(rng, rMin, sz.rMax);
    bs.restLeft = len - 1;
    bs.burstLeft = 0;
    bs.micro = len === 1 ? bs.micro + 1 : 0;
    bs.alt = bs.lastNote ? Math.min(8, bs.alt + 1) : 0;
    bs.lastNote = 0;
    return;
  }
  if (bs.burstLeft === 0) bs.burstLeft = pickInt(rng, sz.bMin, sz.bMax) - 1;
  else bs.burstLeft -= 1;
  bs.micro = 0;
  bs.alt = bs.lastNote ? 0 : Math.min(8, bs.alt + 1);
  bs.lastNote = 1;
  shapeAndWrite(S, bs, { i: slot.i, o: slot.o, L: slot.L, t, i8, cadence });
}

function phraseEndTail(S, bs) {
  const { ppq } = S;
  if (!(S.rng() < 0.7) || hookActiveInBar(S, bs.b)) return;
  const cutFrom = bs.base + Math.floor(0.875 * S.bar);
  S.notes = S.notes.filter((n) => n.t < cutFrom);
  const last = S.notes[S.notes.length - 1];
  if (!last || last.t < bs.base) return;
  const target = bs.base + S.bar - Math.floor(0.08 * ppq);
  if (last.t + last.dur < target && target - last.t > Math.floor(0.75 * ppq)) {
    last.dur = Math.min(target - last.t, last.dur + Math.floor(1.5 * ppq));
    const v = S.vibRng;
    if (!last.vib && v() < 0.85) {
      last.vib = {
        on: true,
        tailMs: clamp(220 + Math.round(260 * v()), 120, 600),
        rateHz: round2(5.3 + 1.9 * v()),
        depthCents: Math.round(clamp(30 + 20 * v(), 12, 65)),
      };
    }
  }
}

export function composeBar(S, b) {
  const bs = beginBar(S, b);
  bs.density = barDensity(S, bs);
  let grid = chooseRhythmSlotsForBar(S, b, bs.sec, bs.isChorus, bs.solo);
  grid = maybeSoloSpeedVariation(S, b, bs.sec, bs.isChorus, bs.solo, bs.pos, grid);
  if (bs.openingBar) grid = S.grids.rt8;
  bs.grid = grid;
  bs.sixteen = isSixteenGrid(S, grid);
  bs.trip = isTripGrid(S, grid);
  const lv = LEVEL[S.diffLevel];
  if (bs.sixteen) bs.density *= [0.54, 0.7, 0.82][lv];
  if (bs.trip) bs.density *= [0.68, 0.82, 0.9][lv];
  bs.density = clamp(bs.density, 0.1, Math.min(0.92, S.diff.densityCap + 0.08));
  bs.chordPCs = chordTonePCsForBar(S, b);
  if (bs.pos === 0) phraseStart(S, bs);
  hookStartRules(S, b, bs.isChorus, bs.solo);
  if (bs.openingBar) {
    S.hook = noHookPlan();
    S.motif = emptyMotif();
    endRun(S);
  }
  biases(S, bs);
  bs.rest = planBarRest(S, {
    b,
    base: bs.base,
    solo: bs.solo,
    isChorus: bs.isChorus,
    phraseEnd: bs.phraseEnd,
    sectionChange: bs.sectionChange,
    pos: bs.pos,
    grid,
    sixteen: bs.sixteen,
    trip: bs.trip,
    hookActive: hookActiveInBar(S, b),
  });
  grid.forEach((s, i) => slotStep(S, bs, { i, o: s.o, L: s.L }));
  if (bs.phraseEnd) phraseEndTail(S, bs);
}

/** True when this family's phrase ends get a cadence slot on beat 3. */
export function cadenceFamily(S) {
  const fam = S.fam;
  return !(fam.startsWith('ROCK') || isJazz(fam) || fam === 'CLASSICAL' || isBluesSong(S.cfg));
}
