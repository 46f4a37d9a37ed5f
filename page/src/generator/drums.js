// The drum part: per bar the family's kit groove, a variation layer, the percussion layer and the block-ending fill.
import { KIT } from './data/drum_kit.js';
import { GROOVES, SHUFFLE_GROOVES, WORLD_GROOVES } from './data/drum_grooves.js';
import { playRows } from './drum_rows.js';
import { sectionOfBar } from './form.js';
import { defineBuilder } from './hooks.js';
import { percussionLayer } from './percussion.js';
import { __grooveVariant, addNote, applySwing, compLevel, energyLevel, fnv1a, mulberry32 } from './primitives.js';
import { anyContains } from './words.js';

const FOUR_ON_FLOOR = ['DISCO_4OTF', 'EDM_HOUSE_TECHNO', 'TRANCE'];
const RIDE_CHORUS_FAMILIES = ['ROCK_STRAIGHT', 'ROCK_SHUFFLE', 'METAL', 'PUNK', 'FUNK'];
const FIXED_GROOVES = {
  DISCO_4OTF: 'FOUR_ON_FLOOR',
  EDM_HOUSE_TECHNO: 'FOUR_ON_FLOOR',
  JAZZ_SWING: 'JAZZ_SWING',
  JAZZ_MODAL: 'JAZZ_MODAL',
  JAZZ_FUSION: 'JAZZ_FUSION',
  FUNK: 'FUNK',
  REGGAE_ONE_DROP: 'REGGAE_ONE_DROP',
  WESTERN: 'WESTERN',
  TRAP_HALFTIME: 'TRAP_HALFTIME',
  HIPHOP_BOOMBAP: 'HIPHOP_BOOMBAP',
  METAL: 'METAL',
  PUNK: 'PUNK',
  DNB: 'DNB',
  DUBSTEP: 'DUBSTEP',
  BREAKBEAT: 'BREAKBEAT',
  TRANCE: 'TRANCE',
  LOFI: 'LOFI_RNB',
  RNB: 'LOFI_RNB',
};

function latinGroove(norm) {
  if (anyContains(norm, ['reggaeton', 'dembow'])) return GROOVES.LATIN_REGGAETON;
  if (norm.includes('merengue')) return GROOVES.LATIN_MERENGUE;
  if (norm.includes('flamenco')) return GROOVES.LATIN_FLAMENCO;
  if (anyContains(norm, ['rumba', 'salsa', 'mambo', 'afro', 'cuban'])) return GROOVES.LATIN_CLAVE;
  return GROOVES.LATIN_OTHER;
}

/** The world groove of a bar and its variant-dependent flags. */
function worldGroove(cfg, family, preset, sec) {
  const v = __grooveVariant(cfg, `worldDr|${family}|${preset}|${sec}`, 6);
  const flags = {
    alt1: v % 3 === 1,
    alt2: v % 3 === 2,
    rachenitsa: preset === 'Balkan_Rachenitsa',
    hora: preset === 'Klezmer_Hora',
  };
  switch (family) {
    case 'WORLD_ARABIC':
      if (preset === 'Arabic_Malfuf' || preset === 'Arabic_Dabke') return [WORLD_GROOVES.ARABIC_MALFUF_DABKE, flags];
      return [preset === 'Arabic_Baladi' ? WORLD_GROOVES.ARABIC_BALADI : WORLD_GROOVES.ARABIC_OTHER, flags];
    case 'WORLD_BALKAN':
      return [WORLD_GROOVES.BALKAN, flags];
    case 'WORLD_SLAVIC':
      return [WORLD_GROOVES.SLAVIC, flags];
    case 'WORLD_INDIAN':
      if (preset === 'Indian_Ghazal' || preset === 'Indian_RagaDrone') return [WORLD_GROOVES.INDIAN_QUIET, flags];
      return [preset === 'Indian_Bhangra' ? WORLD_GROOVES.INDIAN_BHANGRA : WORLD_GROOVES.INDIAN_OTHER, flags];
    case 'WORLD_KLEZMER':
      return [WORLD_GROOVES.KLEZMER, flags];
    default:
      return [GROOVES.OTHER, flags];
  }
}

/** The kit groove rows of a bar and the flags its conditions read. */
export function kitGroove(cfg, sec) {
  const { family = '', preset = '', norm = '', feel } = cfg;
  const flags = {
    soul: anyContains(norm, ['soul', 'motown', 'neo soul', 'neosoul']),
    train: norm.includes('train'),
    halfTime: feel === 'half-time',
  };
  if (FIXED_GROOVES[family]) return [GROOVES[FIXED_GROOVES[family]], flags];
  if (family === 'JAZZ_LATIN') return [latinGroove(norm), flags];
  if (feel === 'shuffle' || family === 'ROCK_SHUFFLE') {
    return [SHUFFLE_GROOVES[__grooveVariant(cfg, `drumsShuffle|${family}|${preset}|${sec}`, 15)], flags];
  }
  if (family.startsWith('WORLD_')) {
    const [rows, worldFlags] = worldGroove(cfg, family, preset, sec);
    return [rows, { ...flags, ...worldFlags }];
  }
  return [GROOVES.OTHER, flags];
}

function variationLayer(cfg, ctx, hit) {
  const { family = '', preset = '' } = cfg;
  const v = __grooveVariant(cfg, `drumsVar|${family}|${preset}|${ctx.sec}`, 15);
  const k = v % 3;
  const h = Math.floor(v / 3) % 5;
  const groove = typeof cfg.grooveSeed === 'number' ? cfg.grooveSeed >>> 0 : 0;
  const rng = mulberry32(fnv1a(`drVar|${groove}|${family}|${preset}|${ctx.sec}|${ctx.b}`));
  const rows = [];
  if (h === 1) rows.push({ each: [{ v: 'HH', at: [0.5], vel: 42, p: 0.55 }] });
  if (h === 2) rows.push({ v: 'HH', at: [3, 3.25, 3.5, 3.75], vel: 36, p: 0.65 });
  if (h === 3) rows.push({ v: 'OHH', at: [1.5], vel: 56, p: 0.75 }, { v: 'OHH', at: [3.5], vel: 56, p: 0.75 });
  if (h === 4 && ctx.chorus && RIDE_CHORUS_FAMILIES.includes(family)) {
    rows.push({
      each: [
        { v: 'RIDE', at: [0], vel: 52, p: 0.75 },
        { v: 'RIDE', at: [0.5], vel: 42, p: 0.45 },
      ],
    });
  }
  if (!FOUR_ON_FLOOR.includes(family)) {
    if (k === 1) rows.push({ v: 'KICK', at: [1.5], vel: 76, p: 0.6 }, { v: 'KICK', at: [2.5], vel: 72, p: 0.35 });
    if (k === 2) rows.push({ v: 'KICK', at: [0.75], vel: 68, p: 0.7 }, { v: 'KICK', at: [3.25], vel: 66, p: 0.45 });
  } else if (h >= 2) {
    rows.push({ v: 'OHH', at: [1.5], vel: 56, p: 0.8 }, { v: 'OHH', at: [3.5], vel: 56, p: 0.8 });
  }
  if (h >= 2 && family !== 'JAZZ_SWING' && family !== 'JAZZ_LATIN') {
    rows.push({
      v: 'SNARE',
      at: [
        [1, -0.5],
        [3, -0.5],
      ],
      vel: 16,
      p: 0.35,
    });
  }
  playRows(rows, ctx, rng, hit);
}

/** The drum part of a song: General MIDI drum notes, bar by bar. */
export function buildDrums(cfg, rng, ppq) {
  const notes = [];
  const comp = compLevel(cfg);
  const en = energyLevel(cfg);
  const hatProb = comp === 0 ? 0.75 : comp === 2 ? 0.97 : 0.88;
  const fillProb = comp === 0 ? 0.35 : comp === 2 ? 0.85 : 0.65;
  const swing = cfg.feel === 'swing';
  const length = Math.max(30, Math.floor(ppq / 16));
  const stroke = (tick, key, vel) => addNote(notes, swing ? applySwing(tick, ppq, 0.85) : tick, length, key, vel);
  const percussion = percussionLayer(cfg);
  for (let b = 0; b < cfg.lengthBars; b += 1) {
    const sec = sectionOfBar(cfg, b);
    const chorus = sec === 'B';
    const vBoost = (en === 2 ? 8 : en === 0 ? -6 : 0) + (chorus ? 3 : 0);
    const base = b * 4 * ppq;
    const [rows, flags] = kitGroove(cfg, sec);
    const ctx = { b, sec, chorus, base, ppq, vBoost, comp, hatProb, feel: cfg.feel, flags };
    const hit = (tick, voice, vel) => stroke(tick, KIT[voice], vel + vBoost);
    playRows(rows, ctx, rng, hit);
    variationLayer(cfg, ctx, hit);
    percussion.playBar(ctx, stroke);
    if ((b + 1) % 8 === 0 && rng() < fillProb) {
      const [count, gap] = comp === 2 ? [6, ppq / 6] : [4, ppq / 4];
      for (let k = 0; k < count; k += 1) stroke(base + 3 * ppq + k * gap, KIT.SNARE, 72 + 9 * k + vBoost);
    }
  }
  return notes;
}

defineBuilder('drums', buildDrums);
