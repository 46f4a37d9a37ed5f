// The jazz narrative passes: leap taming, phrase identity, the singable line lock and, by tempo, thinning and theme.
import { sign } from './util.js';

const towards = (from, to, by) => from + by * sign(to - from);

/** Leaps of 8 or more and weak non-chord leaps of 5 or more are pulled back toward the previous note. */
export function tameLeaps(X, notes) {
  for (let i = 1; i < notes.length; i += 1) {
    const n = notes[i];
    const p = notes[i - 1].note;
    if (n.t - notes[i - 1].t > 528) continue;
    const b = X.barOf(n.t);
    const leap = n.note - p;
    const strong = X.strong(n.t);
    if (Math.abs(leap) >= 8) {
      const c = X.nearestAllowed(p + 4 * sign(leap), strong ? X.chord(b) : X.chordPlusScale(b), strong ? 5 : 4);
      if (Math.abs(c - p) <= 6) {
        n.note = X.fold(c);
        continue;
      }
    }
    if (!strong && !X.isChordTone(n) && Math.abs(leap) >= 5) {
      const c = X.nearestAllowed(p + 2 * sign(leap), X.chordPlusScale(b), 4);
      if (Math.abs(c - p) <= 4) n.note = X.fold(c);
    }
  }
}

function blockBars(X, ps) {
  return Math.min(4, X.N - ps);
}

/** Each 4-bar block gets a target A (B in its third bar) that its strong notes land on. */
export function phraseIdentity(X, notes) {
  for (let ps = 0; ps < X.N; ps += 4) {
    const inBlock = (n) => X.barOf(n.t) >= ps && X.barOf(n.t) < ps + 4;
    const strongs = notes.filter((n) => inBlock(n) && X.strong(n.t));
    if (!strongs.length) continue;
    const A = X.fold(X.nearestAllowed(strongs[0].note, X.chord(X.barOf(strongs[0].t)), 5));
    const third = strongs[Math.min(2, strongs.length - 1)];
    let B = X.fold(X.nearestAllowed(third.note, X.chord(X.barOf(third.t)), 5));
    if (Math.abs(B - A) > 5) B = X.fold(X.nearestAllowed(towards(A, B, 4), X.scalePCs, 5));
    for (const n of strongs) {
      const b = X.barOf(n.t);
      const t = X.nearestAllowed(b === ps + 2 ? B : A, X.chord(b), 5);
      if (Math.abs(t - n.note) <= 7) n.note = X.fold(t);
    }
    notes.forEach((n, i) => {
      if (i === 0 || !inBlock(n) || X.strong(n.t)) return;
      const pred = notes[i - 1];
      if (n.t - pred.t <= 576 && Math.abs(n.note - pred.note) > 4) {
        n.note = X.fold(X.nearestAllowed(towards(pred.note, n.note, 2), X.chordPlusScale(X.barOf(n.t)), 4));
      }
    });
  }
}

function barAnchors(X, notes) {
  const anchors = new Array(X.N).fill(null);
  const firstAny = new Array(X.N).fill(null);
  for (const n of notes) {
    const b = X.barOf(n.t);
    if (firstAny[b] === null) firstAny[b] = n.note;
    if (anchors[b] === null && X.strong(n.t)) anchors[b] = n.note;
  }
  return anchors.map((a, b) => a ?? firstAny[b]);
}

/** Anchors per bar, shaped per block, and every note kept near its bar's anchor. */
export function singableLineLock(X, notes) {
  const raw = barAnchors(X, notes);
  const anchors = new Array(X.N).fill(null);
  for (let ps = 0; ps < X.N; ps += 4) {
    const len = blockBars(X, ps);
    const first = raw.slice(ps, ps + len).find((a) => a !== null);
    if (first === undefined) continue;
    const a = [X.nearestAllowed(first, X.chord(ps), 5)];
    if (len >= 2) a[1] = X.nearestAllowed(a[0], X.chord(ps + 1), 4);
    if (len >= 3) {
      const d = X.S.rng() < 0.5 ? -1 : 1;
      a[2] = X.nearestAllowed(a[0] + 2 * d, X.chord(ps + 2), 4);
      if (Math.abs(a[2] - a[0]) > 4) a[2] = X.nearestAllowed(a[0] + d, X.chord(ps + 2), 3);
    }
    if (len >= 4) a[3] = X.nearestAllowed(a[0], X.chord(ps + 3), 4);
    a.forEach((v, k) => {
      anchors[ps + k] = v;
    });
  }
  const prevLeap = X.veryFastJazz ? 3 : X.fastJazz || X.midJazz ? 4 : 5;
  const anchorDist = X.veryFastJazz ? 4 : X.fastJazz || X.midJazz ? 5 : 6;
  notes.forEach((n, i) => {
    const b = X.barOf(n.t);
    const anchor = anchors[b] ?? n.note;
    const strong = X.strong(n.t);
    const allowed = strong ? X.chord(b) : X.chordPlusScale(b);
    const pred = notes[i - 1];
    if (pred && n.t - pred.t <= 504 && Math.abs(n.note - pred.note) > prevLeap) {
      n.note = X.fold(X.nearestAllowed(towards(pred.note, n.note, 2), allowed, 4));
    }
    if (Math.abs(n.note - anchor) > anchorDist) {
      n.note = X.fold(X.nearestAllowed(towards(anchor, n.note, 2), allowed, 5));
    }
    if (!strong && pred && Math.abs(n.note - anchor) <= 1 && n.t - pred.t <= 288 && Math.abs(pred.note - n.note) <= 1) {
      n.note = X.fold(X.nearestAllowed(b % 2 === 0 ? anchor + 2 : anchor - 2, allowed, 3));
    }
  });
}

/** Drops weak passing notes between two close, near notes; kept only when enough of the line remains. */
export function thin(X, notes, test, share) {
  const kept = [];
  notes.forEach((n, i) => {
    const last = kept[kept.length - 1];
    const next = notes[i + 1];
    if (last && next && !X.strong(n.t) && !X.isChordTone(n) && test(n, last, next)) return;
    kept.push(n);
  });
  if (kept.length >= Math.max(8, Math.floor(share * notes.length))) notes.splice(0, notes.length, ...kept);
}

export function thinFastJazz(X, notes) {
  const span = X.veryFastJazz ? 4 : 5;
  thin(
    X,
    notes,
    (n, last, next) => n.t - last.t <= 264 && next.t - n.t <= 264 && Math.abs(last.note - next.note) <= span,
    0.7,
  );
}

/** Mid-tempo jazz: a theme tone per block, notes drawn to it, thinning and ties across bar lines. */
export function themeDiscipline(X, notes) {
  const themes = new Array(X.N).fill(null);
  for (let ps = 0; ps < X.N; ps += 4) {
    const inBlock = notes.filter((n) => X.barOf(n.t) >= ps && X.barOf(n.t) < ps + 4);
    const ref = inBlock.find((n) => X.strong(n.t)) ?? inBlock[0];
    if (!ref) continue;
    const A = X.nearestAllowed(ref.note, X.chord(X.barOf(ref.t)), 4);
    let B = A;
    const len = blockBars(X, ps);
    if (len >= 3) {
      const d = X.S.rng() < 0.55 ? 1 : -1;
      B = X.nearestAllowed(A + d, X.chordPlusScale(ps + 2), 3);
      if (Math.abs(B - A) > 3) B = X.nearestAllowed(A, X.chord(ps + 2), 3);
    }
    for (let k = 0; k < len; k += 1) themes[ps + k] = k === 2 ? B : A;
  }
  notes.forEach((n, i) => {
    const b = X.barOf(n.t);
    const theme = themes[b] ?? n.note;
    const strong = X.strong(n.t);
    const allowed = strong ? X.chord(b) : X.chordPlusScale(b);
    if (strong) {
      const t = X.nearestAllowed(theme, X.chord(b), 4);
      if (Math.abs(n.note - t) >= 2) n.note = X.fold(t);
    } else if (Math.abs(n.note - theme) > 4) {
      n.note = X.fold(X.nearestAllowed(towards(theme, n.note, 1), allowed, 3));
    }
    const pred = notes[i - 1];
    if (pred && n.t - pred.t <= 456 && Math.abs(n.note - pred.note) > 3) {
      n.note = X.fold(X.nearestAllowed(towards(pred.note, n.note, 2), allowed, 3));
    }
  });
  thin(
    X,
    notes,
    (n, last, next) =>
      n.dur <= 163 && n.t - last.t <= 249 && next.t - n.t <= 249 && Math.abs(last.note - next.note) <= 4,
    0.72,
  );
  for (let b = 1; b < X.N; b += 1) {
    const prevBar = notes.filter((n) => X.barOf(n.t) === b - 1);
    const first = notes.find((n) => X.barOf(n.t) === b);
    if (!prevBar.length || !first) continue;
    const last = prevBar[prevBar.length - 1].note;
    if (Math.abs(first.note - last) > 5) {
      first.note = X.fold(X.nearestAllowed(towards(last, first.note, 2), X.chord(b), 3));
    }
  }
}
