// The bass part: the chord roots bar by bar in the family's pattern, then a variation layer of its own per bar.
import { CLASSICAL_BASS_WORDS, LATIN_TUMBAO_WORDS, SHUFFLE_BASS_RIFFS } from './data/bass_riffs.js';
import { sectionOfBar } from './form.js';
import { defineBuilder } from './hooks.js';
import {
  __grooveVariant,
  addNote,
  compLevel,
  energyLevel,
  fnv1a,
  getScaleIntervals,
  mulberry32,
  pcToMidi,
  scaleIntervalForDegree,
} from './primitives.js';
import { anyContains, anyWord } from './words.js';

const EIGHTHS = [0, 1, 2, 3, 4, 5, 6, 7];
const approach = (next, ref) => (next > ref ? next - 1 : next + 1);

/** The song-wide facts every bar of the bass reads. */
function bassSong(cfg, ppq, progression) {
  const family = cfg.family ?? '';
  const norm = cfg.norm ?? '';
  const scale = getScaleIntervals(cfg);
  const tonic = pcToMidi(cfg.key?.pc ?? 0, 2);
  const en = energyLevel(cfg);
  const tumbao = family === 'JAZZ_LATIN' && anyWord(norm, LATIN_TUMBAO_WORDS);
  const rootOf = (degree) => tonic + scaleIntervalForDegree(scale, degree);
  return {
    cfg,
    ppq,
    family,
    preset: cfg.preset ?? '',
    norm,
    tumbao,
    walking: family === 'JAZZ_SWING' || (family === 'JAZZ_LATIN' && !tumbao),
    velBase: 78 + (en === 2 ? 5 : en === 0 ? -6 : 0),
    comp: compLevel(cfg),
    minorKey: cfg.key?.mode === 'minor',
    degreeAt: (b) => progression?.[b] || 1,
    rootOf,
    hasNext: (b) => progression?.[b + 1] !== undefined && progression?.[b + 1] !== null,
  };
}

function classicalLine(s, root) {
  const v = s.velBase - 8;
  const base = root - 12;
  const third = base + (s.minorKey ? 3 : 4);
  const fifth = base + 7;
  const seventh = base + (s.minorKey ? 10 : 11);
  const is = (preset, words) => s.preset === preset || anyWord(s.norm, words);
  if (is('Classical_Baroque', CLASSICAL_BASS_WORDS.baroque)) {
    return [[base, fifth, third, fifth, base, fifth, third, fifth], (i) => (i % 2 ? v - 6 : v)];
  }
  if (is('Classical_Minimalism', CLASSICAL_BASS_WORDS.minimal)) {
    return [[base, base, fifth, fifth, third, third, fifth, fifth], () => v - 8];
  }
  if (is('Classical_Impressionist', CLASSICAL_BASS_WORDS.impressionist)) {
    return [[base, third, fifth, seventh, base + 12, seventh, fifth, third], () => v - 10];
  }
  if (is('Classical_Romantic', CLASSICAL_BASS_WORDS.romantic)) {
    return [[base, fifth, third, fifth, base + 12, fifth, third, fifth], (i) => (i === 0 ? v : v - 6)];
  }
  return null;
}

function worldBar(s, play, eighths, rng, b, root, low) {
  const vb = s.velBase;
  const rootLo = root - 12;
  const fifth = rootLo + 7;
  if (s.family === 'WORLD_INDIAN' && (s.preset === 'Indian_RagaDrone' || s.preset === 'Indian_Ghazal')) {
    play(0, 1824, rootLo, vb - 10);
    if (rng() < 0.35) play(2, 864, fifth, vb - 18);
    return;
  }
  if (s.family === 'WORLD_SLAVIC' && s.preset === 'Slavic_Polka') {
    play(0, 441, rootLo, vb);
    play(1, 441, fifth, vb - 10);
    play(2, 441, rootLo, vb - 2);
    play(3, 441, fifth, vb - 12);
    return;
  }
  const v = __grooveVariant(s.cfg, `worldBa|${s.family}|${s.preset}|${b}`, 4);
  if (v === 0) {
    play(0, 456, rootLo, vb);
    play(1, 360, fifth, vb - 12);
    play(2, 456, rootLo, vb - 4);
    play(2.5, 216, fifth, vb - 18);
  } else if (v === 1) {
    eighths(
      211,
      (i) => (i % 2 ? fifth : rootLo),
      (i) => (i % 2 ? vb - 14 : vb - 4),
    );
  } else if (v === 2) {
    play(0, 912, rootLo, vb);
    play(2, 912, rootLo, vb - 6);
    if (rng() < 0.55) play(1.5, 192, fifth, vb - 18);
  } else {
    play(0, 456, rootLo, vb);
    play(2, 456, rootLo, vb - 6);
    if (rng() < 0.35) play(3.5, 144, low, vb - 18);
  }
}

/** The main pattern of bar b. `play(pos, ticks, pitch, vel)`; `eighths(ticks, pitchOf(i), velOf(i))`. */
function patternBar(s, rng, b, sec, play, eighths) {
  const vb = s.velBase;
  const root = s.rootOf(s.degreeAt(b));
  const next = s.rootOf(s.hasNext(b) ? s.degreeAt(b + 1) : s.degreeAt(b));
  const low = approach(next - 12, root - 12);
  const { family, norm } = s;
  if (s.walking) {
    [root, root + 7, root + 12, approach(next, root)].forEach((p, i) => play(i, 456, p, vb));
  } else if (s.tumbao) {
    const v = vb - 2;
    if (anyContains(norm, ['reggaeton', 'dembow'])) {
      play(0, 960, root - 24, v - 10);
      play(2, 960, root - 24, v - 12);
      if (rng() < 0.55) play(1.5, 216, root - 17, v - 16);
    } else if (norm.includes('merengue')) {
      eighths(
        201,
        (i) => (i === 7 && rng() < 0.55 ? low : i % 2 ? root - 5 : root - 12),
        () => v - 6,
      );
    } else {
      play(0, 384, root - 12, v - 4);
      play(1.5, 264, root - 5, v - 10);
      play(2, 384, root - 12, v - 6);
      if (rng() < 0.7) play(3.5, 216, low, v - 14);
    }
  } else if (family === 'CLASSICAL') {
    const line = classicalLine(s, root);
    if (line) {
      eighths(220, (i) => line[0][i], line[1]);
    } else {
      play(0, 912, root - 12, vb - 8);
      play(2, 912, root - 5, vb - 12);
      if (rng() < 0.55) play(3.5, 216, low, vb - 18);
    }
  } else if (family === 'JAZZ_MODAL') {
    play(0, 960, root - 12, vb - 6);
    play(2, 960, root - 12, vb - 12);
    if (rng() < 0.4) play(3, 384, root - 10, vb - 16);
  } else if (family === 'JAZZ_FUSION') {
    eighths(
      192,
      (i) => (i === 2 ? root - 5 : i === 4 ? root : i === 6 && rng() < 0.7 ? root - 2 : root - 12),
      () => vb - 6,
    );
  } else if (family === 'FUNK') {
    funkBar(s, rng, root, play);
  } else if (family === 'ROCK_SHUFFLE') {
    const riff = SHUFFLE_BASS_RIFFS[__grooveVariant(s.cfg, `bassShuffle|${s.preset}|${sec}`, 15)];
    eighths(
      211,
      (i) => root - 12 + riff[i],
      (i) => (i % 2 ? vb - 10 : vb - 4),
    );
    if (rng() < 0.35) play(3.5, 144, low, vb - 16);
  } else if (family.startsWith('WORLD_')) {
    worldBar(s, play, eighths, rng, b, root, low);
  } else {
    otherFamilyBar(s, rng, root, next, play, eighths);
  }
}

function funkBar(s, rng, root, play) {
  const vb = s.velBase;
  const base = root - 12;
  if (anyContains(s.norm, ['soul', 'motown', 'neo soul', 'neosoul'])) {
    play(0, 456, base, vb - 4);
    play(1, 216, base + 7, vb - 10);
    play(2, 456, base, vb - 6);
    if (rng() < 0.55) play(3, 216, base + 10, vb - 14);
    return;
  }
  for (const i of EIGHTHS) {
    const r = rng();
    if (r < 0.25 && i % 2 === 1) continue;
    let pitch = base;
    if (i === 1) pitch = base + 7;
    else if (i === 3) pitch = base + 10;
    else if (i === 5) pitch = base + 12;
    else if (i === 7 && rng() < 0.6) pitch = base + 7;
    play(i / 2, 182, pitch, i % 2 ? vb - 12 : vb - 6);
  }
}

function otherFamilyBar(s, rng, root, next, play, eighths) {
  const vb = s.velBase;
  switch (s.family) {
    case 'DISCO_4OTF':
    case 'EDM_HOUSE_TECHNO':
      eighths(
        216,
        (i) => root + ({ 2: 7, 4: 12, 6: 7 }[i] ?? 0),
        () => vb,
      );
      return;
    case 'REGGAE_ONE_DROP':
      play(0, 456, root, vb);
      play(2, 456, root, vb);
      return;
    case 'TRAP_HALFTIME':
    case 'HIPHOP_BOOMBAP':
      play(0, 960, root - 12, vb - 10);
      if (rng() < 0.6) play(2.5, 720, root - 12, vb - 12);
      return;
    case 'METAL':
      eighths(
        216,
        (i) => (i === 4 && rng() < 0.55 ? root - 5 : root - 12),
        () => vb,
      );
      return;
    case 'PUNK':
      eighths(
        201,
        () => root,
        () => vb - 2,
      );
      return;
    case 'DNB':
      eighths(
        192,
        (i) => (i === 2 ? root : i === 5 ? root - 5 : i === 7 && rng() < 0.6 ? root - 10 : root - 12),
        () => vb - 4,
      );
      return;
    case 'DUBSTEP':
      play(0, 960, root - 24, vb - 12);
      if (rng() < 0.7) play(2, 960, root - 24, vb - 14);
      return;
    case 'TRANCE':
      eighths(
        168,
        (i) => (i % 2 ? root : root - 12),
        () => vb - 6,
      );
      return;
    case 'BREAKBEAT':
      eighths(
        192,
        (i) => (i === 3 ? root - 5 : i === 6 ? root : root - 12),
        () => vb - 6,
      );
      return;
    case 'LOFI':
    case 'RNB':
      play(0, 960, root - 12, vb - 10);
      play(2, 960, root - 12, vb - 12);
      if (rng() < 0.45) play(3.5, 216, root - 10, vb - 14);
      return;
    default:
      if (s.comp === 0) {
        play(0, 456, root, vb);
        return;
      }
      if (s.comp === 2 && rng() < 0.65) {
        eighths(
          192,
          (i) => (i === 3 ? root + 7 : i === 6 ? root + 12 : root),
          () => vb - 4,
        );
        return;
      }
      play(0, 456, root, vb);
      if (rng() < 0.75) play(2, 456, root, vb - 6);
      if (rng() < 0.55) play(3.5, 216, approach(next, root), vb - 10);
  }
}

const FOUR_ON_FLOOR = ['DISCO_4OTF', 'EDM_HOUSE_TECHNO', 'TRANCE'];

function variationBar(s, b, sec, play) {
  const { cfg, family, preset } = s;
  const v = __grooveVariant(cfg, `bassVar|${family}|${preset}|${sec}`, 15);
  const k = v % 3;
  const h = Math.floor(v / 3) % 5;
  const groove = typeof cfg.grooveSeed === 'number' ? cfg.grooveSeed >>> 0 : 0;
  const rng = mulberry32(fnv1a(`baVar|${groove}|${family}|${preset}|${sec}|${b}`));
  const vb = s.velBase;
  const root = s.rootOf(s.degreeAt(b));
  const next = s.rootOf(s.hasNext(b) ? s.degreeAt(b + 1) : s.degreeAt(b));
  if (s.walking) {
    if (h >= 2 && rng() < 0.42) play(3.75, 86, k === 2 ? root - 1 : root + 1, vb - 18);
  } else if (FOUR_ON_FLOOR.includes(family)) {
    if (h >= 3) {
      if (rng() < 0.55) play(0.5, 144, root + 12, vb - 14);
      if (rng() < 0.55) play(2.5, 144, root + 12, vb - 14);
    }
  } else {
    if (k === 1 && rng() < 0.45) play(0.75, 105, root + 7, vb - 14);
    if (k === 2 && rng() < 0.35) play(2.75, 105, root + 12, vb - 16);
    if (h >= 2 && rng() < 0.35) play(3.75, 86, approach(next, root), vb - 18);
  }
}

/** The bass part of a song. */
export function buildBass(cfg, rng, ppq, progression) {
  const notes = [];
  const s = bassSong(cfg, ppq, progression);
  for (let b = 0; b < cfg.lengthBars; b += 1) {
    const sec = sectionOfBar(cfg, b);
    const base = b * 4 * ppq;
    const play = (pos, ticks, pitch, vel) =>
      addNote(notes, base + pos * ppq, Math.floor((ppq * ticks) / 480), pitch, vel);
    const eighths = (ticks, pitchOf, velOf) => {
      for (const i of EIGHTHS) play(i / 2, ticks, pitchOf(i), velOf(i));
    };
    patternBar(s, rng, b, sec, play, eighths);
    variationBar(s, b, sec, play);
  }
  return notes;
}

defineBuilder('bass', buildBass);
