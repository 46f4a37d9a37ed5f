// The style tag of a library folder from its path: Family/Substyle/... by the family and preset finders, then by
// fallbacks that keep free-text tags usable for matching.
import { FAMILY_CODES } from './style_table.js';
import { findFamily, findPreset, wordsOf } from './library_words.js';

const ALIASES = [
  [['arabe', 'arabic', 'orient', 'oriental', 'turkish'], 'WORLD_ARABIC'],
  [['balkan'], 'WORLD_BALKAN'],
  [['russian_folk'], 'WORLD_SLAVIC'],
  [['jazz'], 'JAZZ_SWING'],
  [['blues'], 'ROCK_SHUFFLE'],
  [['rock', 'folk'], 'ROCK_STRAIGHT'],
  [['funk', 'soul'], 'FUNK'],
  [['pop'], 'POP_MAINSTREAM'],
  [['rnb'], 'RNB'],
  [['hiphop'], 'HIPHOP_BOOMBAP'],
  [['metal'], 'METAL'],
  [['country'], 'WESTERN'],
];
const LOWER_CODES = new Map(FAMILY_CODES.map((c) => [c.toLowerCase(), c]));

const segmentsOf = (relDir) =>
  String(relDir ?? '')
    .replace(/\\/g, '/')
    .replace(/^\/+|\/+$/g, '')
    .split('/')
    .filter(Boolean);
const joined = (segment) => wordsOf(segment).join('_');

function fallbacks(tag, norm) {
  if (!tag.family) {
    const code = norm.find((s) => LOWER_CODES.has(s));
    if (code) tag.family = code.toUpperCase();
  }
  if (!tag.preset && tag.family) {
    const own = joined(tag.family);
    const at = norm.indexOf(own);
    if (at >= 0 && at < norm.length - 1) tag.preset = norm.slice(at + 1).join('_');
    else if (norm.length >= 2 && norm[norm.length - 1] !== own) tag.preset = norm[norm.length - 1];
  }
  if (!tag.family) {
    for (const segment of norm) {
      const family = ALIASES.find(([names]) => names.includes(segment))?.[1];
      if (!family) continue;
      tag.family = family;
      if (family.startsWith('WORLD_') && !tag.preset && segment !== 'world') tag.preset = segment;
      break;
    }
  }
}

/** { family, preset, tokens } of a folder path below the library root. */
export function inferStyleTagFromRelDir(relDir) {
  const raw = segmentsOf(relDir);
  const tag = { family: '', preset: '', tokens: [] };
  if (raw.length >= 2) {
    tag.family = findFamily(raw[0]);
    if (tag.family) tag.preset = findPreset(raw[1], tag.family);
  }
  fallbacks(tag, raw.map(joined));
  tag.tokens = [...new Set(raw.flatMap(wordsOf))];
  return tag;
}
