// The chord part: each bar's diatonic chord in the family's rhythm, through the keyboard or the guitar stroke,
// then a variation layer whose gates draw from a generator of their own per bar.
import { guitarStroke, keyboardClass, keyboardStroke, voicingStyle } from './chord_strokes.js';
import { SHUFFLE_COMPS } from './data/chord_shuffle.js';
import { sectionOfBar } from './form.js';
import { defineBuilder } from './hooks.js';
import {
  __grooveVariant,
  addNote,
  chordTones,
  compLevel,
  energyLevel,
  fnv1a,
  getScaleIntervals,
  mulberry32,
  pcToMidi,
} from './primitives.js';

const num = (v) => (typeof v === 'number' ? v : 0);
const OFFBEATS = [0.5, 1.5, 2.5, 3.5];

/** Seventh chords for the chord part (and the piano accompaniment). */
export function wantsSevenths(cfg) {
  return (
    ['JAZZ_SWING', 'JAZZ_LATIN', 'LOFI', 'RNB'].includes(cfg.family) ||
    (cfg.family === 'ROCK_SHUFFLE' && String(cfg.norm ?? '').includes('blues'))
  );
}

function chordSong(cfg, ppq, notes) {
  const instrument = cfg.chordInstrument || 'piano';
  const en = energyLevel(cfg);
  const want7 = wantsSevenths(cfg);
  return {
    ppq,
    want7,
    guitar: String(instrument).includes('guitar'),
    kind: keyboardClass(instrument),
    style: voicingStyle(cfg.family),
    moreHuman: num(cfg.__tvLearn?.realism) < -0.15 || num(cfg.__tvLearn?.chords) < -0.15,
    vel: (want7 ? 58 : 62) + (en === 2 ? 4 : en === 0 ? -4 : 0),
    comp: compLevel(cfg),
    lastVoicing: null,
    add: (t, dur, note, vel) => addNote(notes, t, dur, note, vel),
  };
}

function worldBar(cfg, song, b, sec, tones, v, at) {
  const { comp } = song;
  const first3 = tones.slice(0, 3);
  const { rng, stroke } = at;
  if (cfg.family === 'WORLD_INDIAN' && (cfg.preset === 'Indian_RagaDrone' || cfg.preset === 'Indian_Ghazal')) {
    stroke(0, 1824, first3, v - 6);
    if (comp === 2 && rng() < 0.35) stroke(2, 768, tones.slice(0, 2), v - 14);
    return;
  }
  const w = __grooveVariant(cfg, `worldCh|${cfg.family}|${cfg.preset}|${sec}|${b}`, 4);
  if (w === 0) {
    stroke(1, 336, tones, v);
    stroke(3, 336, tones, v);
    if (comp >= 1 && rng() < 0.35) stroke(2.5, 264, first3, v - 10);
  } else if (w === 1) {
    stroke(0, 1152, first3, v - 2);
    stroke(2, 456, tones, v);
  } else if (w === 2) {
    for (let i = 0; i < 8; i += 1) {
      if (rng() < 0.88) stroke(i * 0.5, 201, i % 2 ? first3 : tones, i % 2 ? v - 12 : v - 6);
    }
  } else {
    stroke(0, 432, first3, v);
    stroke(2, 432, first3, v - 6);
    if (comp >= 1 && rng() < 0.4) stroke(3.5, 216, first3, v - 10);
  }
}

function shuffleBar(cfg, song, b, sec, tones, v, at) {
  const comp = song.comp;
  const variant = __grooveVariant(cfg, `chordsShuffle|${cfg.preset}|${sec}`, 15);
  for (const [beats, trips, ticks, len, off, cond] of SHUFFLE_COMPS[variant]) {
    if (cond === 'c1' && comp < 1) continue;
    if (cond === 'c2' && comp !== 2) continue;
    if (cond === 'stop' && b % 4 !== 3) continue;
    if (cond === '!stop' && b % 4 === 3) continue;
    at.strokeTicks(at.tick(beats, trips) + ticks, len === 'S' ? 264 : len === 'M' ? 360 : len, tones, v + off);
  }
}

function powerChords(cfg, song, tones, v, at) {
  const root = tones[0];
  const fifth = tones[2] ?? root + 7;
  for (let i = 0; i < 8; i += 1) {
    const t = at.tick(i / 2, 0);
    song.add(t, at.len(216), root, v);
    song.add(t, at.len(216), fifth, v - 6);
    if (cfg.family === 'METAL' && i % 2 === 0 && at.rng() < 0.35) song.add(t, at.len(216), root + 12, v - 10);
  }
}

function patternBar(cfg, song, b, sec, tones, v, at) {
  const { comp } = song;
  const { rng, stroke } = at;
  const family = cfg.family ?? '';
  if (family.startsWith('WORLD_')) {
    worldBar(cfg, song, b, sec, tones, v, at);
    return;
  }
  switch (family) {
    case 'CLASSICAL':
      if (comp === 2 && rng() < 0.55) {
        stroke(0, 1152, tones, v);
        stroke(2, 1152, tones, v - 4);
      } else stroke(0, 1920, tones, v);
      break;
    case 'JAZZ_MODAL':
      if (comp === 2 && rng() < 0.6) {
        stroke(0, 384, tones, v - 2);
        stroke(2, 384, tones, v - 2);
      } else stroke(0, 1920, tones, v - 2);
      break;
    case 'JAZZ_FUSION':
      for (const pos of OFFBEATS) if (rng() < 0.8) stroke(pos, 216, tones, v);
      break;
    case 'FUNK':
    case 'REGGAE_ONE_DROP':
      stroke(0.5, 230, tones, v);
      stroke(2.5, 230, tones, v);
      break;
    case 'DISCO_4OTF':
    case 'EDM_HOUSE_TECHNO':
      for (const pos of OFFBEATS) stroke(pos, 201, tones, v);
      break;
    case 'TRANCE':
      for (const pos of OFFBEATS) stroke(pos, 182, tones, v);
      break;
    case 'ROCK_SHUFFLE':
      shuffleBar(cfg, song, b, sec, tones, v, at);
      break;
    case 'METAL':
    case 'PUNK':
      powerChords(cfg, song, tones, v, at);
      break;
    case 'DNB':
    case 'BREAKBEAT':
      stroke(0, 288, tones, v);
      stroke(2, 288, tones, v);
      break;
    case 'DUBSTEP':
      stroke(0, 1920, tones, v);
      break;
    case 'LOFI':
    case 'RNB':
      for (const pos of [0.5, 2, 3]) if (rng() < 0.85) stroke(pos, 336, tones, v - 4);
      break;
    default:
      if (comp === 2 && rng() < 0.55) {
        stroke(0, 360, tones, v);
        stroke(2, 360, tones, v);
      } else stroke(0, 1920, tones, v);
      break;
  }
}

function variationBar(cfg, b, sec, tones, v, at) {
  const family = cfg.family ?? '';
  const h = Math.floor(__grooveVariant(cfg, `chordsVar|${family}|${cfg.preset}|${sec}`, 15) / 3) % 5;
  const groove = typeof cfg.grooveSeed === 'number' ? cfg.grooveSeed >>> 0 : 0;
  const gate = mulberry32(fnv1a(`chVar|${groove}|${family}|${cfg.preset}|${sec}|${b}`));
  const { stroke, strokeTicks } = at;
  if (['DISCO_4OTF', 'EDM_HOUSE_TECHNO', 'TRANCE'].includes(family)) {
    if (h >= 2) for (const pos of OFFBEATS) if (gate() < 0.75) stroke(pos, 168, tones, v - 10);
  } else if (['HIPHOP_BOOMBAP', 'TRAP_HALFTIME', 'LOFI', 'RNB'].includes(family)) {
    if (h === 3 && gate() < 0.55) stroke(2.5, 384, tones, v - 14);
    if (h === 4 && gate() < 0.4) strokeTicks(at.tick(0, 0) + 1840, 192, tones, v - 16);
  } else {
    if (h === 1) {
      if (gate() < 0.55) stroke(1.5, 216, tones, v - 12);
      if (gate() < 0.55) stroke(3.5, 216, tones, v - 12);
    }
    if (h === 2) {
      if (gate() < 0.45) stroke(0.5, 168, tones, v - 14);
      if (gate() < 0.45) stroke(2.5, 168, tones, v - 14);
    }
    if (h === 4 && gate() < 0.4) strokeTicks(at.tick(0, 0) + 1840, 192, tones, v - 16);
  }
}

/** The chord part of a song. */
export function buildChords(cfg, rng, ppq, progression) {
  const notes = [];
  const song = chordSong(cfg, ppq, notes);
  const scale = getScaleIntervals(cfg);
  const tonic = pcToMidi(cfg.key?.pc ?? 0, 3);
  const strokeFn = song.guitar ? guitarStroke : keyboardStroke;
  for (let b = 0; b < cfg.lengthBars; b += 1) {
    const sec = sectionOfBar(cfg, b);
    const tones = chordTones(tonic, scale, progression?.[b] || 1, song.want7);
    const v = sec === 'B' ? Math.floor(song.vel * 1.18) : song.vel;
    const base = b * 4 * ppq;
    const len = (ticks) => Math.floor((ppq * ticks) / 480);
    const tick = (beats, trips) => base + beats * ppq + (trips * ppq) / 3;
    const strokeTicks = (t, ticks, chord, vel) => strokeFn(song, rng, t, len(ticks), chord, vel);
    const at = {
      rng,
      len,
      tick,
      strokeTicks,
      stroke: (pos, ticks, chord, vel) => strokeTicks(tick(pos, 0), ticks, chord, vel),
    };
    patternBar(cfg, song, b, sec, tones, v, at);
    variationBar(cfg, b, sec, tones, v, at);
  }
  return notes;
}

defineBuilder('chords', buildChords);
