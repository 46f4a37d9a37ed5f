// The sound of the chord part: the prompt's instrument words, then the prompt flags, then the family.
import {
  CHORD_INSTRUMENT_WORDS,
  COUNTRY_GUITAR_WORDS,
  EPIANO_FAMILIES,
  FAMILY_CHORD_INSTRUMENT,
  ROCK_ACOUSTIC_WORDS,
  ROCK_OVERDRIVE_WORDS,
} from './data/chord_instruments.js';
import { anyContains, anyWord, firstWordHit } from './words.js';

export function parseChordInstrument(norm) {
  return firstWordHit(norm, CHORD_INSTRUMENT_WORDS);
}

export function chooseChordInstrument(norm, family, features) {
  const named = parseChordInstrument(norm);
  if (named) return named;
  if (features?.cinematic) return 'strings';
  if (features?.ambient) return 'pad';
  if (features?.western || family === 'WESTERN' || anyContains(norm, COUNTRY_GUITAR_WORDS)) return 'acoustic_guitar';
  if (family === 'ROCK_STRAIGHT' || family === 'ROCK_SHUFFLE') {
    if (anyWord(norm, ROCK_OVERDRIVE_WORDS)) return 'guitar_overdrive';
    return anyWord(norm, ROCK_ACOUSTIC_WORDS) ? 'acoustic_guitar' : 'guitar_clean';
  }
  if (Object.hasOwn(FAMILY_CHORD_INSTRUMENT, family)) return FAMILY_CHORD_INSTRUMENT[family];
  if (family === 'FUNK') {
    if (norm.includes('guitar')) return 'guitar_muted';
    return anyContains(norm, ['organ', 'hammond']) ? 'organ' : 'clav';
  }
  if (family === 'CLASSICAL') return norm.includes('piano') ? 'piano' : 'strings';
  if (family === 'JAZZ_FUSION') return norm.includes('guitar') ? 'guitar_clean' : 'piano';
  if (EPIANO_FAMILIES.includes(family)) return norm.includes('piano') ? 'piano' : 'epiano1';
  return 'piano';
}
