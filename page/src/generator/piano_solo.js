// The two-hand piano solo: right-hand licks, runs, arpeggios and motifs over the progression, light left-hand
// support, a resolution at every bar end. One generator, drawn in a fixed order.
import { sectionOfBar } from './form.js';
import { addNote, chordTones, clamp, compLevel, detSin, energyLevel, getScaleIntervals } from './primitives.js';
import { anyWord } from './words.js';

const fold = (n, lo, hi) => {
  let x = n;
  while (x < lo) x += 12;
  while (x > hi) x -= 12;
  return x;
};

function soloStyle(cfg) {
  const family = cfg.family ?? '';
  const norm = cfg.norm ?? '';
  return {
    hiphop: ['HIPHOP_BOOMBAP', 'TRAP_HALFTIME', 'LOFI', 'RNB'].includes(family),
    funkSoul: family === 'FUNK' || anyWord(norm, ['funk', 'soul', 'neo soul']),
    rockish:
      ['ROCK_STRAIGHT', 'ROCK_SHUFFLE', 'METAL', 'PUNK'].includes(family) ||
      anyWord(norm, ['rock', 'metal', 'punk', 'grunge', 'hard rock']),
    classical: family === 'CLASSICAL',
    swing: family === 'JAZZ_SWING',
    latin: family === 'JAZZ_LATIN',
    fusion: family === 'JAZZ_FUSION',
    want7: ['JAZZ_SWING', 'JAZZ_LATIN', 'LOFI', 'RNB', 'JAZZ_FUSION'].includes(family),
  };
}

function density(st, en, comp) {
  let d = 0.54 + (en === 2 ? 0.1 : en === 0 ? -0.06 : 0) + 0.05 * comp;
  if (st.classical) d -= 0.1;
  if (st.hiphop) d -= 0.12;
  if (st.funkSoul) d -= 0.06;
  if (st.rockish) d -= 0.02;
  if (st.fusion) d += 0.03;
  if (st.swing) d += 0.02;
  if (st.latin) d += 0.01;
  return clamp(d, 0.34, 0.78);
}

function byStyle(st, values) {
  if (st.classical) return values.classical;
  if (st.hiphop) return values.hiphop;
  if (st.funkSoul) return values.funkSoul;
  if (st.swing && values.swing !== undefined) return values.swing;
  return values.other;
}

/** The dynamic arch of bar b in a solo of `bars` bars: 0.86 at the ends, 1.14 in the middle. */
export function pianoArch(b, bars) {
  return 0.86 + 0.28 * detSin((bars > 1 ? b / (bars - 1) : 0) * Math.PI);
}

/** The piano solo of a song: notes sorted by onset then note, each at least 30 ticks long. */
export function buildPianoSolo(cfg, rng, ppq, progression) {
  const notes = [];
  const st = soloStyle(cfg);
  const en = energyLevel(cfg);
  const comp = compLevel(cfg);
  const bars = cfg.lengthBars;
  const barTicks = 4 * ppq;
  const keyPc = cfg.key?.pc ?? 0;
  const tonic = 60 + keyPc;
  const scale = getScaleIntervals(cfg);
  const velBase = 68 + (en === 2 ? 16 : en === 0 ? -10 : 0) - (st.classical ? 4 : 0);
  const dens = density(st, en, comp);
  const chordOf = (deg) => chordTones(tonic, scale, deg || 1, st.want7);
  const chordList = (deg) => chordOf(deg).flatMap((t) => [t - 12, t, t + 12, t + 24]);
  const scaleList = (c) => {
    const o = Math.floor(c / 12);
    return [-1, 0, 1, 2, 3].flatMap((k) => scale.map((off) => 12 * (o + k) + keyPc + off));
  };
  const pick = (list, target, spread) => {
    let best = list[0];
    let bestW = Infinity;
    for (const cand of list) {
      const w = Math.abs(cand - target) + Math.floor(rng() * Math.max(1, spread));
      if (w < bestW) [best, bestW] = [cand, w];
    }
    return best;
  };
  const right = (t, len, pitch, vel) => {
    const start = Math.max(0, t + Math.floor((2 * rng() - 1) * 8));
    addNote(notes, start, Math.max(30, len), fold(pitch, 60, 96), clamp(Math.trunc(vel), 28, 118));
  };
  const left = (t, len, pitch, vel) => {
    const start = Math.max(0, t + Math.floor((2 * rng() - 1) * 10));
    addNote(notes, start, Math.max(60, len), fold(pitch, 36, 60), clamp(Math.trunc(vel), 18, 96));
  };
  const grid = st.swing
    ? [0, 1, 2, 3].flatMap((n) => [n * ppq, n * ppq + Math.floor((2 * ppq) / 3)])
    : [0, 1, 2, 3, 4, 5, 6, 7].map((i) => (i * ppq) / 2);
  let cur = 72;
  let motif = [];
  let motifLeft = 0;
  let lastSpecialBar = -999;

  for (let b = 0; b < bars; b += 1) {
    const base = b * barTicks;
    const arch = pianoArch(b, bars);
    const boost = sectionOfBar(cfg, b) === 'B' ? 1.12 : 1;
    const tones = chordOf(progression?.[b]);
    const chords = chordList(progression?.[b]);
    const scaleNotes = scaleList(cur);
    const shaped = (v) => Math.floor(v * arch * boost);

    if (rng() < byStyle(st, { classical: 0.14, hiphop: 0.08, funkSoul: 0.16, swing: 0.26, other: 0.18 })) {
      const root = tones[0] - 24;
      const fifth = (tones[2] ?? tones[0] + 7) - 24;
      const vL = Math.floor((velBase - 18) * arch);
      left(base, 480, root, vL);
      if (rng() < 0.45) left(base + 2 * ppq, 480, rng() < 0.55 ? root : fifth, vL - 4);
    }
    if (motifLeft === 0 && rng() < (st.classical ? 0.22 : 0.55) + 0.1 * comp) {
      const length = 6 + Math.floor(rng() * 6);
      motif = [];
      let p = cur;
      for (let j = 0; j < length; j += 1) {
        const step = rng() < 0.65 ? (rng() < 0.5 ? -2 : 2) : rng() < 0.5 ? -3 : 3;
        p = pick(scaleNotes, p + step, 6);
        motif.push(p);
      }
      motifLeft = rng() < 0.7 ? 2 : 1;
    }
    let run =
      byStyle(st, { classical: 0.1, hiphop: 0.08, funkSoul: 0.12, swing: 0.16, other: 0.14 }) +
      (en === 2 ? 0.04 : 0) +
      0.05 * comp;
    let arp =
      byStyle(st, { classical: 0.2, hiphop: 0.1, funkSoul: 0.16, other: 0.18 }) + (en === 2 ? 0.02 : 0) + 0.03 * comp;
    if (b - lastSpecialBar < 2) {
      run *= 0.35;
      arp *= 0.45;
    }
    if (rng() < clamp(run, 0.04, 0.32)) {
      lastSpecialBar = b;
      const step = en === 2 && !st.classical && !st.hiphop && !st.funkSoul ? 160 : 240;
      const steps = 5 + Math.floor(rng() * 6);
      const dir = rng() < 0.5 ? 1 : -1;
      const target = fold(pick(chords, cur, 10), 60, 96);
      let p = cur;
      for (let i = 0; i < steps; i += 1) {
        if (rng() > dens) continue;
        const move = rng() < 0.8 ? 1 : 2;
        p = pick(scaleNotes, p + dir * move, 5);
        const vel = shaped(velBase + 12 * rng() - 6);
        right(base + Math.min(barTicks - 1, i * step), Math.floor(step * (st.classical ? 0.98 : 0.92)), p, vel);
      }
      right(base + barTicks - 160, 408, target, shaped(velBase + 10));
      cur = target;
    } else if (rng() < clamp(arp, 0.06, 0.34)) {
      lastSpecialBar = b;
      const order = rng() < 0.5 ? [0, 1, 2, 1] : [0, 2, 1, 2];
      const pitches = [0, 1, 2, 3, 4, 5, 6, 7].map(
        (i) => tones[Math.min(order[i % 4], tones.length - 1)] + (i < 4 ? 12 : 24),
      );
      grid.forEach((slot, i) => {
        if (rng() > dens) return;
        const main = fold(pitches[i], 60, 96);
        const vel = shaped(velBase + 14 * rng() - 7);
        const len = st.classical ? 235 : 211;
        if (rng() < 0.2 && slot >= 80) {
          right(base + slot - 80, 68, pick(scaleNotes, main + (rng() < 0.5 ? -1 : 1), 4), vel - 18);
        }
        right(base + slot, len, main, vel);
        if (rng() < (st.classical ? 0.06 : 0.06 + 0.02 * comp)) {
          right(base + slot, len, fold(main + 12, 60, 96), vel - 10);
        }
        cur = main;
      });
    } else {
      grid.forEach((slot, i) => {
        if (rng() > dens) return;
        let pitch;
        if (motifLeft > 0) {
          pitch = motif[i % motif.length];
          if (motifLeft === 1 && rng() < 0.35) pitch = pick(scaleNotes, pitch + (rng() < 0.5 ? -2 : 2), 6);
        } else if (i % 2 === 0) {
          pitch = pick(chords, cur, 10);
        } else {
          pitch = pick(scaleNotes, cur + (rng() < 0.5 ? -2 : 2), 8);
        }
        pitch = fold(pitch, 60, 96);
        const vel = shaped(velBase + 18 * rng() - 9);
        const longChance = 0.14 + (st.swing ? 0.06 : 0) + (st.classical ? 0.1 : 0) + (st.hiphop ? 0.1 : 0);
        let len = rng() < longChance ? Math.floor(ppq * (1.0 + 1.2 * rng())) : Math.floor(240 * (0.9 + 0.12 * rng()));
        if (st.classical) len = Math.floor(len * 1.08);
        const stab = st.classical ? 0.05 : st.swing || st.funkSoul ? 0.1 : 0.06;
        if (rng() < stab && (i === 0 || i === 4)) {
          right(base + slot, 384, tones[1] + 12, vel - 6);
          right(base + slot, 384, tones[2] + 12, vel - 10);
        }
        right(base + slot, len, pitch, vel);
        const spill = st.hiphop ? 0.015 : st.funkSoul ? 0.02 : 0.03;
        if (rng() < spill && !st.classical) {
          right(base + slot + 96, 80, pick(scaleNotes, pitch + (rng() < 0.5 ? -1 : 1), 4), vel - 20);
        }
        cur = pitch;
      });
      if (motifLeft > 0) {
        motifLeft -= 1;
        if (motifLeft === 0) motif = [];
      }
    }
    const resolve = fold(pick(chordList(progression?.[b + 1] ?? 1), cur, 12), 60, 96);
    const phraseEnd = (b + 1) % 4 === 0;
    if (rng() < (phraseEnd ? 0.82 : 0.58)) {
      right(base + barTicks - 160, phraseEnd ? 441 : 374, resolve, shaped(velBase + 8));
    }
    cur = resolve;
  }
  notes.sort((x, y) => x.t - y.t || x.note - y.note);
  for (const n of notes) {
    n.dur = Math.max(30, n.dur);
    n.vel = clamp(n.vel, 1, 127);
  }
  return notes;
}
