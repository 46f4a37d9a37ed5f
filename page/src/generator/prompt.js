// Reading the prompt: normalisation, decade, tempo, bar count, simple settings, flags, parts, solo target and key.
import {
  COMPLEXITY_WORDS,
  DRUM_FLAG_WORDS,
  ENERGY_WORDS,
  FEATURE_WORDS,
  FEEL_WORDS,
  KEY_QUALITIES,
  KEY_WORD_QUALITIES,
  LEAD_REMOVING_WORDS,
  LETTER_PCS,
  MINOR_QUALITIES,
  MOOD_WORDS,
  REWRITES,
  SOLO_WORDS,
  STRUCTURE_WORDS,
} from './data/prompt_words.js';
import { anyWord, firstWordHit, hasWord, phraseSource } from './words.js';

const text = (v) => (v === undefined || v === null ? '' : String(v));
const alternation = (list) => list.map(phraseSource).join('|');

const REWRITE_PATTERNS = REWRITES.map(([patterns, to]) => [
  patterns.map((p) => new RegExp(`\\b${p === 'drum & bass' ? 'drum *& *bass' : phraseSource(p)}\\b`, 'g')),
  to,
]);

export function normalizePrompt(input) {
  let s = text(input)
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '');
  for (const [patterns, to] of REWRITE_PATTERNS) {
    for (const re of patterns) {
      s = s.replace(re, to);
    }
  }
  return s
    .replace(/[^a-z0-9#/\s]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

export function parseFeatures(norm) {
  const n = text(norm);
  return Object.fromEntries(Object.entries(FEATURE_WORDS).map(([flag, words]) => [flag, anyWord(n, words)]));
}

export function parseDecade(norm) {
  const n = text(norm);
  const short = /\b(60|70|80|90) *s\b/.exec(n);
  if (short) {
    return Number(short[1]);
  }
  const long = /\b(2000|2010|2020)s\b/.exec(n);
  if (long) {
    return Number(long[1]);
  }
  const bare = /\b(60|70|80|90)\b/.exec(n);
  return bare && n.includes('annee') ? Number(bare[1]) : null;
}

function numberBefore(norm, digits, unit, lo, hi) {
  const m = new RegExp(`\\b(\\d{${digits}}) *(?:${unit})\\b`).exec(text(norm));
  if (!m) {
    return null;
  }
  const v = Number(m[1]);
  return v >= lo && v <= hi ? v : null;
}

export function parseBpm(norm) {
  return numberBefore(norm, '2,3', 'bpm', 40, 260);
}

export function parseBars(norm) {
  return numberBefore(norm, '1,3', 'bars|bar|measures|measure|mesures', 4, 128);
}

export const parseFeel = (norm) => firstWordHit(text(norm), FEEL_WORDS);
export const parseEnergy = (norm) => firstWordHit(text(norm), ENERGY_WORDS);
export const parseComplexity = (norm) => firstWordHit(text(norm), COMPLEXITY_WORDS);
export const parseMood = (norm) => firstWordHit(text(norm), MOOD_WORDS);
export const parseStructure = (norm) => firstWordHit(text(norm), STRUCTURE_WORDS);

export function parseLeadInstrument(norm) {
  return anyWord(text(norm), LEAD_REMOVING_WORDS) ? 'none' : null;
}

export function parseTrackMask(norm) {
  return firstWordHit(text(norm), DRUM_FLAG_WORDS, true);
}

const INSTRUMENT = `(?:${alternation(SOLO_WORDS.instruments)})`;
const PAIRED_SOLO = [
  new RegExp(`\\b${INSTRUMENT} *(?:and|et) *${INSTRUMENT} *solo\\b`),
  new RegExp(`\\bsolo *(?:de *)?${INSTRUMENT} *(?:and|et) *${INSTRUMENT}\\b`),
];
const SAX_THEN_SOLO = /\bsax\b.{0,24}\bsolo\b/;
const PIANO_THEN_SOLO = new RegExp(`\\b(?:${alternation(SOLO_WORDS.piano)})\\b.{0,24}\\bsolo\\b`);

export function parseSoloTarget(norm) {
  const n = text(norm);
  const solo = hasWord(n, 'solo');
  const sax = hasWord(n, 'sax');
  const piano = anyWord(n, SOLO_WORDS.piano);
  const saxSolo = anyWord(n, SOLO_WORDS.saxSolo) || (solo && sax && SAX_THEN_SOLO.test(n));
  const pianoSolo = anyWord(n, SOLO_WORDS.pianoSolo) || (solo && piano && PIANO_THEN_SOLO.test(n));
  const otherSolo = anyWord(n, SOLO_WORDS.otherSolo);
  if (!otherSolo && solo && sax && piano && ((saxSolo && pianoSolo) || PAIRED_SOLO.some((re) => re.test(n)))) {
    return 'alt_sax_piano';
  }
  if (otherSolo || saxSolo) {
    return 'lead';
  }
  if (pianoSolo) {
    return 'piano';
  }
  if (hasWord(n, 'no solo')) {
    return null;
  }
  return solo ? 'lead' : null;
}

const PART = `([a-g])(#|b)?(${KEY_QUALITIES.join('|')})?`;
const PLAIN_KEY = new RegExp(`^${PART}$`);
const SLASH_KEY = new RegExp(`^${PART}/${PART}$`);
const LOOSE_KEY = new RegExp(`([a-g]) *(#|b)? *\\b(${KEY_WORD_QUALITIES.join('|')})\\b`);

function keyPart(letter, accidental, quality) {
  const minor = MINOR_QUALITIES.includes(quality);
  const shift = accidental === '#' ? 1 : accidental === 'b' ? -1 : 0;
  return {
    pc: (((LETTER_PCS[letter] + shift) % 12) + 12) % 12,
    name: `${letter.toUpperCase()}${accidental ?? ''}${minor ? 'm' : ''}`,
    mode: minor ? 'minor' : 'major',
  };
}

export function parseKey(norm) {
  const n = text(norm);
  for (const token of n.split(' ')) {
    if (token === '' || token.includes('bpm')) {
      continue;
    }
    const slash = SLASH_KEY.exec(token);
    if (slash) {
      const first = keyPart(slash[1], slash[2], slash[3]);
      const second = keyPart(slash[4], slash[5], slash[6]);
      return { pc: second.pc, name: `${first.name}/${second.name}`, mode: second.mode };
    }
    const plain = PLAIN_KEY.exec(token);
    if (plain) {
      return keyPart(plain[1], plain[2], plain[3]);
    }
  }
  const loose = LOOSE_KEY.exec(n);
  return loose ? keyPart(loose[1], loose[2], loose[3]) : null;
}
