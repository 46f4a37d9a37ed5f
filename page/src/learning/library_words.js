// Words of folder names and style codes for the library's tagging: normalisation, word overlap, and the finders
// of a family by name and of a preset by its words.
import { FAMILY_LABELS, PRESETS, inferFamilyFromPresetCode } from './style_table.js';
import { canonicalizeFamilyForUi, uiFamilyLabel } from './targets.js';

export function normalizeWords(text) {
  return String(text ?? '')
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .replace(/&/g, ' and ')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

export const wordsOf = (text) => normalizeWords(text).split(' ').filter(Boolean);

export function wordOverlap(a, b) {
  const sa = new Set(a);
  const sb = new Set(b);
  let shared = 0;
  for (const w of sa) if (sb.has(w)) shared += 1;
  return shared / Math.max(1, Math.min(sa.size, sb.size));
}

let familyNames = null;

/** Normalised name -> canonical family code, labels first, then codes; a few short names set by hand. */
function familyTable() {
  if (familyNames) return familyNames;
  familyNames = new Map();
  for (const pass of [([, label]) => label, ([code]) => code]) {
    for (const entry of FAMILY_LABELS) {
      const name = normalizeWords(pass(entry));
      if (!familyNames.has(name)) familyNames.set(name, canonicalizeFamilyForUi(entry[0]));
    }
  }
  for (const [name, code] of [
    ['rock', 'ROCK_STRAIGHT'],
    ['jazz', 'JAZZ_SWING'],
    ['classical', 'CLASSICAL'],
    ['blues', 'ROCK_SHUFFLE'],
  ]) {
    familyNames.set(name, code);
  }
  return familyNames;
}

export function findFamily(segment) {
  const n = normalizeWords(segment);
  if (n === '') return '';
  const table = familyTable();
  if (table.has(n)) return table.get(n);
  for (const [name, code] of table) {
    if (n === name || n.startsWith(`${name} `) || name.startsWith(`${n} `)) return code;
  }
  return '';
}

const FAMILY_WORDS = new Set(
  `jazz rock classical arabic oriental balkan slavic indian klezmer country western funk soul
  blues pop rnb rap ambient cinematic horror trance dubstep breakbeat dnb edm house techno disco eurodance trap lofi latin
  samba bossa afro cuban mambo salsa reggaeton flamenco rumba merengue`.split(/\s+/),
);

let presetWords = null;

/** Canonical family -> [{ code, all, bare }] in preset-list order. */
function presetTable() {
  if (presetWords) return presetWords;
  presetWords = new Map();
  for (const code of PRESETS) {
    const family = canonicalizeFamilyForUi(inferFamilyFromPresetCode(code));
    if (!family) continue;
    const all = wordsOf(code.replace(/_/g, ' '));
    if (!presetWords.has(family)) presetWords.set(family, []);
    presetWords.get(family).push({ code, all, bare: all.filter((w) => !FAMILY_WORDS.has(w)) });
  }
  return presetWords;
}

function bestPreset(words, presets, best) {
  let out = best;
  for (const p of presets) {
    const score = Math.max(wordOverlap(words, p.all), wordOverlap(words, p.bare));
    if (score > out.score) out = { code: p.code, score };
    if (out.score >= 0.999) break;
  }
  return out;
}

export function findPreset(segment, family) {
  const presets = presetTable().get(canonicalizeFamilyForUi(family)) ?? [];
  const words = wordsOf(segment);
  let best = bestPreset(words, presets, { code: '', score: -1 });
  if (best.score >= 0.55) return best.code;
  best = bestPreset([...words, ...wordsOf(uiFamilyLabel(family))], presets, best);
  return best.score >= 0.55 ? best.code : '';
}
