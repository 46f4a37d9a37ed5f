// The narrative passes: harmonic grounding, contour smoothing, the jazz passes, story anchors, the register arc and
// safety, the first phrase, isolated blips, the saxophone floor and the final monophonic clean-up.
import { clamp } from './deps.js';
import { narrativeContext } from './narrative_ctx.js';
import { phraseIdentity, singableLineLock, tameLeaps, themeDiscipline, thinFastJazz } from './narrative_jazz.js';
import { leadBarWindowForBar, retargetEarlySaxStartPitch, shiftIntoLeadWindow } from './register.js';
import { mod12, monophonicCleanup, round2, sign, sortNotes } from './util.js';

function groundHarmony(X, notes) {
  const { S } = X;
  for (const n of notes) {
    const b = X.barOf(n.t);
    const pc = mod12(n.note);
    if (X.strong(n.t)) {
      if (X.chord(b).includes(pc)) continue;
      let p = X.strict ? (X.jazz ? 0.9 : 0.82) : X.rock ? 0.62 : 0.42;
      if (X.midJazz) p += 0.04;
      if (n.dur >= 240) p += 0.1;
      if (X.solo) p += 0.06;
      if (S.rng() < clamp(p, 0, 0.96)) n.note = X.fold(X.nearestAllowed(n.note, X.chord(b), X.strict ? 4 : 3));
    } else if (X.jazz) {
      if (!X.scalePCs.includes(pc) && !X.chord(b).includes(pc)) {
        n.note = X.nearestAllowed(n.note, X.chordPlusScale(b), 2);
      }
    } else if (!X.blues && !X.scalePCs.includes(pc)) {
      n.note = X.nearestAllowed(n.note, X.scalePCs, 3);
    }
  }
}

function smoothContour(X, notes) {
  for (let i = 1; i + 1 < notes.length; i += 1) {
    const a = notes[i - 1];
    const n = notes[i];
    const z = notes[i + 1];
    const da = n.note - a.note;
    const dz = z.note - n.note;
    const close = z.t - a.t <= 600;
    const b = X.barOf(n.t);
    if (close && da * dz < 0 && Math.abs(da) >= 6 && Math.abs(dz) >= 6 && !X.strong(n.t)) {
      const allowed = X.strict ? X.chord(b) : X.chordPlusScale(b);
      n.note = X.fold(X.nearestAllowed(Math.round((a.note + z.note) / 2), allowed, 5));
    } else if (close && da * dz > 0 && Math.abs(da) <= 3 && Math.abs(dz) <= 3) {
      const q = b % 4;
      if (q === 1 || q === 3 || X.S.rng() < 0.45) {
        const t = X.nearestAllowed(n.note, X.chord(b), 4);
        if (Math.abs(t - n.note) <= 4) n.note = X.fold(t);
      }
    }
  }
}

function storyAnchors(X, notes) {
  const { S } = X;
  let lastBar = -99;
  notes.forEach((n, i) => {
    const next = notes[i + 1];
    const d = Math.max(1, n.dur);
    const b = X.barOf(n.t);
    const q = b % 4;
    const room = next ? next.t - n.t - 4 : 1056;
    if (room <= d + 38) return;
    const strong = X.strong(n.t);
    const ct = X.isChordTone(n);
    let want = false;
    if (strong && ct && b - lastBar >= 1) {
      if (q !== 1) want = true;
      // The solo's second-bar chance is drawn whenever it is reached, even when the next rule would want it anyway.
      else if (X.solo) want = S.rng() < 0.35;
    }
    if (b - lastBar >= 2 && strong && (ct || X.strict)) want = true;
    if (!want) return;
    const add = Math.min((X.solo ? 216 : 153) + (q === 2 ? 86 : q === 3 ? 57 : 0), room - d);
    if (add <= 48) return;
    n.dur = d + add;
    lastBar = b;
    if (n.dur < 384) return;
    const V = clamp((n.dur - 384) / 768, 0, 1);
    const depth = 28 + Math.round(24 * V) + (X.solo ? 6 : 0) + ((n.vel ?? 92) >= 96 ? 4 : 0);
    const tail = 240 + Math.round(240 * V) + (X.solo ? 40 : 0);
    if (!(n.vib && n.vib.on)) {
      n.vib = {
        on: true,
        tailMs: Math.round(clamp(tail, 180, 760)),
        rateHz: round2(5.1 + 1.1 * V),
        depthCents: Math.round(clamp(depth, 16, 92)),
      };
    } else {
      n.vib.tailMs = Math.round(clamp(Math.max(n.vib.tailMs, tail), 140, 820));
      n.vib.depthCents = Math.round(clamp(Math.max(n.vib.depthCents, depth), 14, 96));
    }
  });
}

function registerArc(X, notes) {
  for (let i = 1; i < notes.length; i += 1) {
    const n = notes[i];
    const p = notes[i - 1].note;
    const b = X.barOf(n.t);
    const target = X.phraseTarget(b);
    if (!(Math.abs(n.note - target) >= 10 && Math.abs(n.note - p) >= 6 && !X.strong(n.t))) continue;
    const allowed = X.strict ? X.chord(b) : X.chordPlusScale(b);
    const dir = sign(target - n.note);
    const cand = [2, 3, 4, 5].map((k) => X.fold(n.note + k * dir)).find((c) => allowed.includes(mod12(c)));
    if (cand !== undefined && Math.abs(cand - p) <= Math.abs(n.note - p) + 1) n.note = cand;
  }
}

function barWindow(X, b) {
  const { S } = X;
  const sec = S.secOf(b);
  const solo = S.songPlan ? S.roleOf(b) === 'solo' && S.songSoloEnabled : S.soloRequested;
  return leadBarWindowForBar(S, b, sec, sec === 'B', solo, b % 4);
}

function registerSafety(X, notes) {
  const { S } = X;
  notes.forEach((n, i) => {
    const b = X.barOf(n.t);
    const barWin = barWindow(X, b);
    const strong = X.strong(n.t);
    let hi = barWin.max;
    if (!(strong && n.dur >= 374)) hi = Math.min(hi, S.range.max - (barWin.allowAltissimo ? 2 : 5));
    const folded = shiftIntoLeadWindow(n.note, barWin.min, hi);
    const prev = i > 0 ? notes[i - 1].note : null;
    n.note = retargetEarlySaxStartPitch(S, folded, prev, X.chord(b), strong, b, barWin.min, hi);
  });
}

function firstPhrase(X, notes) {
  for (let i = 1; i < notes.length; i += 1) {
    const n = notes[i];
    const b = X.barOf(n.t);
    if (b > 3) continue;
    const p = notes[i - 1].note;
    const barWin = barWindow(X, b);
    const fold = (x) => shiftIntoLeadWindow(x, barWin.min, barWin.max);
    let best = null;
    for (const c of [n.note, n.note - 12, n.note + 12].map(fold)) {
      if (best === null || Math.abs(c - p) < Math.abs(best - p)) best = c;
    }
    const dist = Math.abs(best - p);
    if (dist > 7 && !X.strong(n.t)) {
      const ref = fold(p + Math.min(5, Math.max(3, dist - 2)) * sign(best - p));
      const pulled = fold(X.nearestAllowed(ref, X.chordPlusScale(b), 4));
      if (Math.abs(pulled - p) < dist) best = pulled;
    }
    if (Math.abs(best - p) + 2 < Math.abs(n.note - p)) n.note = best;
  }
}

function openingCleanup(X, notes) {
  const low = Math.max(X.S.range.min + 2, 50) + 2;
  for (const n of notes) if (X.barOf(n.t) <= 2 && n.note <= low && n.dur > 720) n.dur = 720;
}

function isolatedBlips(notes) {
  const drop = new Set();
  notes.forEach((n, i) => {
    if (n.dur > 163) return;
    const prev = notes[i - 1];
    const next = notes[i + 1];
    const farPrev = !prev || n.t - (prev.t + prev.dur) > 124;
    const farNext = !next || next.t - (n.t + n.dur) > 124;
    if (!(farPrev && farNext)) return;
    if (!next) {
      n.dur = Math.max(n.dur, 240);
      return;
    }
    const target = Math.min(next.t - n.t - 4, Math.max(220, n.dur + 96));
    if (target > n.dur + 38) n.dur = target;
    else drop.add(n);
  });
  const kept = notes.filter((n) => !drop.has(n));
  notes.splice(0, notes.length, ...kept);
}

export function runNarrativePasses(S) {
  const notes = sortNotes(S.notes);
  const X = narrativeContext(S);
  groundHarmony(X, notes);
  smoothContour(X, notes);
  if (X.jazz) {
    tameLeaps(X, notes);
    phraseIdentity(X, notes);
    singableLineLock(X, notes);
    if (X.fastJazz) thinFastJazz(X, notes);
  }
  if (X.midJazz) themeDiscipline(X, notes);
  storyAnchors(X, notes);
  registerArc(X, notes);
  registerSafety(X, notes);
  firstPhrase(X, notes);
  openingCleanup(X, notes);
  isolatedBlips(notes);
  const floor = Math.max(45, S.range.min);
  for (const n of notes) while (n.note < floor) n.note += 12;
  monophonicCleanup(notes);
  return notes;
}
