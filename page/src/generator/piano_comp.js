// The piano accompaniment: a style-shaped comp of the bar's chord in the upper middle register.
import { wantsSevenths } from './chords.js';
import { sectionOfBar } from './form.js';
import {
  __grooveVariant,
  addNote,
  chordTones,
  compLevel,
  energyLevel,
  getScaleIntervals,
  pcToMidi,
} from './primitives.js';

function voicingOf(tones) {
  return tones.length === 4
    ? [tones[1] + 12, tones[3] + 12, tones[2] + 12]
    : [tones[0] + 12, tones[1] + 12, tones[2] + 12];
}

function fill(bar, voicing) {
  const first = voicing[0];
  if (bar.comp === 2 && bar.rng() < 0.22) {
    bar.play(3.5, 144, [(voicing[1] ?? first + 4) + 12, (voicing[2] ?? first + 7) + 12], -16);
  }
}

function patternBar(cfg, bar, voicing, shuffleVariant) {
  const { rng, play, comp } = bar;
  const two = voicing.slice(0, 2);
  switch (cfg.family) {
    case 'JAZZ_SWING':
      play(1, 297, voicing, 0);
      play(3, 297, voicing, 0);
      if (rng() < 0.28) play(0.5, 201, two, -10);
      return;
    case 'JAZZ_LATIN':
      for (const pos of [0, 1.5, 2, 3.5]) if (rng() < 0.9) play(pos, 240, voicing, -2);
      return;
    case 'CINEMATIC_SCORE':
      if (rng() < 0.7) {
        const walk = [voicing[0], voicing[1], voicing[2] ?? voicing[0] + 7, voicing[1]];
        for (let k = 0; k < 8; k += 1) play(k / 2, 220, [walk[k % 4] + (k === 7 ? 12 : 0)], k % 2 ? -16 : -8);
      } else {
        play(0, 1863, voicing, -8);
      }
      return;
    case 'LOFI':
    case 'RNB':
    case 'HIPHOP_BOOMBAP':
    case 'TRAP_HALFTIME': {
      const trap = cfg.family === 'TRAP_HALFTIME';
      const pattern = rng() < 0.25 ? [0, 1, 2, 1] : [0, 2, 1, 2];
      for (let i = 0; i < 8; i += 1) {
        if (!(rng() < (trap ? 0.78 : 0.88))) continue;
        const long = (i === 7 && rng() < 0.55) || (i % 4 === 3 && rng() < 0.2);
        play(i / 2, long ? 456 : trap ? 211 : 192, [voicing[pattern[i % 4] % voicing.length]], i % 2 ? -14 : -4);
      }
      return;
    }
    case 'ROCK_SHUFFLE':
      if (shuffleVariant === 1) {
        for (const beat of [1, 3]) {
          play(beat, 297, voicing, -2);
          if (rng() < 0.6) play([beat, 2], 264, two, -12);
        }
      } else if (shuffleVariant === 2) {
        for (let n = 0; n < 4; n += 1) {
          if (rng() < 0.92) play([n, 2], 264, rng() < 0.35 ? two : voicing, n % 2 ? -2 : -12);
        }
        if (comp >= 1 && rng() < 0.45) play(0, 336, voicing, -10);
      } else {
        play(0, 384, voicing, -2);
        play(2, 384, voicing, -6);
        for (let n = 0; n < 4; n += 1) if (rng() < 0.55) play([n, 2], 264, two, -14);
      }
      return;
    case 'POP_MAINSTREAM':
    case 'DISCO_4OTF':
    case 'EDM_HOUSE_TECHNO':
    case 'FUNK':
      for (let n = 0; n < 4; n += 1) {
        if (!(rng() < 0.92)) continue;
        if (cfg.family === 'FUNK' && rng() < 0.35) play(n + 0.5, 201, two, -12);
        else play(n + 0.5, 201, voicing, 0);
      }
      fill(bar, voicing);
      return;
    default:
      play(0, 1872, voicing, 0);
      if (comp >= 1 && rng() < 0.7) play(2, 648, rng() < 0.35 ? two : voicing, -10);
      fill(bar, voicing);
  }
}

/** The piano accompaniment of a song. */
export function buildPianoComp(cfg, rng, ppq, progression) {
  const notes = [];
  const en = energyLevel(cfg);
  const velBase = 56 + (en === 2 ? 10 : en === 0 ? -6 : 0);
  const scale = getScaleIntervals(cfg);
  const tonic = pcToMidi(cfg.key?.pc ?? 0, 4);
  const want7 = wantsSevenths(cfg);
  const comp = compLevel(cfg);
  const shuffleVariant = __grooveVariant(cfg, 'pianoShuffle', 3);
  for (let b = 0; b < cfg.lengthBars; b += 1) {
    const chorus = sectionOfBar(cfg, b) === 'B';
    const base = b * 4 * ppq;
    const velocity = (offset) => (chorus ? Math.floor((velBase + offset) * 1.15) : velBase + offset);
    const play = (pos, ticks, pitches, offset) => {
      const [beats, trips] = Array.isArray(pos) ? pos : [pos, 0];
      const tick = base + beats * ppq + (trips * ppq) / 3;
      for (const p of pitches) addNote(notes, tick, Math.floor((ppq * ticks) / 480), p, velocity(offset));
    };
    const voicing = voicingOf(chordTones(tonic, scale, progression?.[b] || 1, want7));
    patternBar(cfg, { rng, play, comp }, voicing, shuffleVariant);
  }
  return notes;
}
