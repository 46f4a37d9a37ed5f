// The opening of the song: a locked window, an anchor and a line skeleton that shape its first notes.
import { OPENING_PATHS, OPENING_SEQS } from './data/opening_lines.js';
import { clamp, hasWord } from './deps.js';
import { moveScaleSteps, nearestScalePitch, shiftIntoLeadWindow } from './register.js';
import { familySet, isJazz, isSwingFeel, isWorld } from './style.js';
import { mod12, sign } from './util.js';

export function freshOpening(bars) {
  const count = Math.max(1, Math.min(2, bars));
  return { bars: count, budget: count === 2 ? 8 : 4, noteCount: 0, startBar: -1, state: null };
}

export function openingBarActive(S, bar) {
  const O = S.opening;
  if (O.noteCount >= O.budget) return false;
  if (O.startBar >= 0) return O.startBar <= bar && bar < O.startBar + O.bars;
  return bar < O.bars;
}

const AIRY = familySet('AMBIENT_PAD CINEMATIC_SCORE CLASSICAL');
const URBAN = familySet('HIPHOP_BOOMBAP TRAP_HALFTIME LOFI RNB');
const LATIN = familySet('JAZZ_LATIN DISCO_4OTF EDM_HOUSE_TECHNO TRANCE BREAKBEAT DNB DUBSTEP');
const LATIN_WORDS = [
  'salsa',
  'latin',
  'bossa',
  'samba',
  'rumba',
  'reggaeton',
  'merengue',
  'afro',
  'arab',
  'oriental',
  'balkan',
  'indian',
];

export function openingProfileName(cfg) {
  const fam = cfg.family ?? '';
  if (AIRY.has(fam)) return 'airy';
  if (URBAN.has(fam)) return 'urban';
  if (isJazz(fam) || isSwingFeel(cfg)) return 'jazz';
  const norm = String(cfg.norm ?? '').toLowerCase();
  if (LATIN.has(fam) || isWorld(fam) || LATIN_WORDS.some((w) => hasWord(norm, w))) return 'latin_dance';
  return 'drive';
}

const bit = (v, j) => Math.floor(v / 2 ** j) % 2;

export function buildOpeningState(S, startBar, chordPCs, lo, hi) {
  const { cfg } = S;
  const name = openingProfileName(cfg);
  const bpm = cfg.bpm || 120;
  let v =
    (cfg.seed >>> 0) + 131 * (startBar + 1) + 3 * bpm + 17 * (cfg.key?.pc ?? 0) + 19 * String(cfg.family ?? '').length;
  chordPCs.forEach((pc, i) => {
    v += 11 * (pc + 1) * (i + 3);
  });
  const span = { airy: 5, urban: 5, jazz: 6, latin_dance: 6, drive: 7 }[name];
  const lockLo = Math.max(S.range.min, lo);
  let lockHi = Math.min(S.range.max, Math.max(hi, lockLo), lockLo + span);
  if (lockHi < lockLo + 3) lockHi = Math.min(S.range.max, lockLo + 3);
  lockHi = Math.max(lockHi, lockLo);
  let ref = clamp(lockLo + (name === 'jazz' ? 2 : 1) + (v % 3 === 0 ? 1 : 0), lockLo, lockHi);
  ref = clamp(ref + 1, lockLo, lockHi);
  if (name === 'drive' && bit(v, 3) && lockHi - lockLo >= 5) ref = clamp(ref + 1, lockLo, lockHi);
  const base = ref - mod12(ref);
  const tones = [];
  for (const pc of chordPCs.length ? chordPCs : [cfg.key?.pc ?? 0]) {
    for (const o of [-24, -12, 0, 12, 24]) {
      const c = shiftIntoLeadWindow(base + pc + o, lockLo, lockHi);
      if (!tones.includes(c)) tones.push(c);
    }
  }
  tones.sort((a, b) => Math.abs(a - ref) - Math.abs(b - ref) || a - b);
  const anchor = bit(v, 2) ? (tones[1] ?? tones[0]) : tones[0];
  const lines = OPENING_PATHS[name];
  const path = lines[v % lines.length].slice(0, S.opening.budget);
  if (path.length >= 6) {
    if (name === 'drive' && bit(v, 1)) path[4] = clamp(path[4] + 1, -1, 3);
    if (name === 'jazz' && bit(v, 4)) path[2] = clamp(path[2] + 1, -1, 3);
    if ((name === 'airy' || name === 'urban') && bit(v, 5)) path[5] = clamp(path[5] - 1, -1, 2);
  }
  const { leapSeq, chordBiasSeq } = OPENING_SEQS[name];
  return { name, lockLo, lockHi, anchor, path, leapSeq: [...leapSeq], chordBiasSeq: [...chordBiasSeq], lastDir: 0 };
}

/** The opening's target pitch for its note idx within [lo, hi]. */
export function openingTargetPitch(S, st, idx, lo, hi, prev, prevPrev, chordPCs, strong) {
  const wLo = Math.max(lo, st.lockLo);
  const wHi = Math.max(wLo, Math.min(hi, st.lockHi));
  const fold = (x) => shiftIntoLeadWindow(x, wLo, wHi);
  const nearestChord = (r) => {
    if (!chordPCs.length) return fold(r);
    let best = null;
    for (const pc of chordPCs) {
      for (const o of [-24, -12, 0, 12, 24]) {
        const c = fold(r - mod12(r) + pc + o);
        if (best === null || Math.abs(c - r) < Math.abs(best - r)) best = c;
      }
    }
    return best;
  };
  const pathPitch = (i) => fold(i === 0 ? st.anchor : moveScaleSteps(S, st.anchor, st.path[i]));
  const hasPrev = prev !== null && prev !== undefined;
  const maxLeap = Math.max(1, st.leapSeq[Math.min(idx, 7)]);
  const leapClamp = (x) => {
    if (!hasPrev) return fold(x);
    const f = fold(x);
    return Math.abs(f - prev) > maxLeap ? fold(prev + maxLeap * sign(f - prev)) : f;
  };
  const ref = pathPitch(idx);
  let out = fold(strong || idx === 0 || st.chordBiasSeq[idx] === 1 ? nearestChord(ref) : nearestScalePitch(S, ref));
  if (!strong && hasPrev && idx > 0 && idx + 1 < st.path.length) {
    const next = pathPitch(idx + 1);
    if (Math.abs(prev - next) > 1) {
      const dir = sign(next - prev);
      let pass = fold(moveScaleSteps(S, prev, dir * (Math.abs(next - prev) < 4 ? 1 : 2)));
      pass = fold(nearestScalePitch(S, pass));
      if (pass === prev) pass = fold(prev + dir);
      if (pass !== prev && pass !== next) out = pass;
    }
  }
  if (hasPrev) out = leapClamp(out);
  if (hasPrev && prevPrev !== null && prevPrev !== undefined && idx < 5) {
    const d1 = prev - prevPrev;
    const step = (dir) => leapClamp(fold(moveScaleSteps(S, prev, dir)));
    const d2 = out - prev;
    if (d1 !== 0 && d2 !== 0 && sign(d1) !== sign(d2)) out = step(sign(d1));
    if (out === prevPrev && d1 !== 0) out = step(sign(d1));
    if (out === prev && prev === prevPrev) out = step(st.lastDir || (prev <= st.anchor ? 1 : -1));
  }
  if (hasPrev && out !== prev) st.lastDir = sign(out - prev);
  const span = idx < 4 ? 3 : idx < 6 ? 4 : 5;
  if (Math.abs(out - st.anchor) > span) {
    out = fold(st.anchor + span * sign(out - st.anchor));
    if (hasPrev) out = leapClamp(out);
  }
  return out;
}

export function shapeOpeningLeadPitch(S, n, prev, prevPrev, chordPCs, strongBeat, bar) {
  const O = S.opening;
  if (O.noteCount === 0 && O.startBar < 0) {
    O.startBar = bar;
    O.state = null;
  }
  if (!openingBarActive(S, bar)) return n;
  const lo = S.barWin.min;
  const hi = S.barWin.max;
  if (!O.state) O.state = buildOpeningState(S, O.startBar, chordPCs, lo, hi);
  const st = O.state;
  const winLo = Math.max(lo, st.lockLo);
  const winHi = Math.max(winLo, Math.min(hi, bar > O.startBar ? st.lockHi + 1 : st.lockHi));
  const idx = Math.min(O.noteCount, st.path.length - 1);
  const out = openingTargetPitch(S, st, idx, winLo, winHi, prev, prevPrev, chordPCs, strongBeat);
  return shiftIntoLeadWindow(out, winLo, winHi);
}
