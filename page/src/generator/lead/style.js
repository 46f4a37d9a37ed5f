// Family tests the lead's rules share.
import { hasWord } from './deps.js';

export const isJazz = (fam) => fam.startsWith('JAZZ');
export const isRockPrefix = (fam) => fam.startsWith('ROCK');
/** Rock in the wide sense: ROCK_*, METAL and PUNK. */
export const isRocky = (fam) => fam.startsWith('ROCK') || fam === 'METAL' || fam === 'PUNK';
export const isWorld = (fam) => fam.startsWith('WORLD_');

/** A blues song by its words or form: the word "blues", the 12-bar structure, or exactly 12 bars. */
export function isBluesSong(cfg) {
  return hasWord(cfg.norm ?? '', 'blues') || cfg.structure === '12-bar' || cfg.lengthBars === 12;
}

export const isSwingFeel = (cfg) => cfg.feel === 'swing' || cfg.feel === 'swing8';

export const familySet = (text) => new Set(text.split(' '));
