// Song titles: a fresh English title from the word bank of the song's family group, never one used before
// (this page's run and the last 1200 of earlier runs, kept as slugs in the stored list).
import { AI_TITLE_BANKS } from './data/title_banks.js';
import { fnv1a, mulberry32, sanitizeFileName } from './primitives.js';

export const TITLES_STORAGE_KEY = 'tv_ai_generated_titles_v1';
export const TITLES_KEPT = 1200;
const SMALL_WORDS = new Set([
  'a',
  'an',
  'and',
  'as',
  'at',
  'by',
  'for',
  'from',
  'in',
  'into',
  'of',
  'on',
  'or',
  'the',
  'to',
  'with',
]);
const GROUPS = {
  ROCK_STRAIGHT: 'rock',
  ROCK_SHUFFLE: 'rock',
  METAL: 'rock',
  PUNK: 'rock',
  FUNK: 'urban',
  RNB: 'urban',
  HIPHOP_BOOMBAP: 'urban',
  TRAP_HALFTIME: 'urban',
  LOFI: 'lofi',
  AMBIENT_PAD: 'cinematic',
  CINEMATIC_SCORE: 'cinematic',
  CLASSICAL: 'cinematic',
  EDM_HOUSE_TECHNO: 'electronic',
  DISCO_4OTF: 'electronic',
  TRANCE: 'electronic',
  DNB: 'electronic',
  DUBSTEP: 'electronic',
  BREAKBEAT: 'electronic',
  POP_SYNTH: 'electronic',
  WESTERN: 'western',
  REGGAE_ONE_DROP: 'reggae',
  POP_MAINSTREAM: 'pop',
};

/** The title bank group of a family code (pop for a family outside every group). */
export function titleGroup(family) {
  const f = String(family ?? '').toUpperCase();
  if (f.startsWith('JAZZ')) return 'jazz';
  if (f.startsWith('WORLD_')) return 'world';
  return GROUPS[f] ?? 'pop';
}

export function titleSlug(title) {
  return String(title ?? '')
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^a-z0-9]+/g, ' ')
    .trim()
    .replace(/ /g, '-');
}

export function titleCase(text) {
  const list = String(text ?? '')
    .replace(/[_-]+/g, ' ')
    .replace(/ +/g, ' ')
    .trim()
    .split(' ')
    .filter(Boolean);
  return list
    .map((w, i) => {
      const lower = w.toLowerCase();
      if (i > 0 && SMALL_WORDS.has(lower)) return lower;
      if (/^[A-Z0-9]+$/.test(w)) return w;
      if (/^[0-9]+[A-Za-z]+$/.test(w)) return w.toUpperCase();
      return w.charAt(0).toUpperCase() + w.slice(1).toLowerCase();
    })
    .join(' ');
}

export function titleLooksGood(title) {
  const t = String(title).replace(/ +/g, ' ').trim();
  const list = t.split(' ');
  if (t.length < 6 || t.length > 42 || list.length < 2 || list.length > 5) return false;
  const lower = list.map((w) => w.toLowerCase());
  if (lower.some((w, i) => i > 0 && w === lower[i - 1])) return false;
  if (new Set(lower.filter((w) => !SMALL_WORDS.has(w))).size < Math.max(2, list.length - 1)) return false;
  return !lower.some((w) => w === 'undefined' || w === 'null' || w === 'nan');
}

const pick = (rng, list) => (list?.length ? list[Math.min(list.length - 1, Math.floor(rng() * list.length))] : '');

function fill(template, bank, rng) {
  return template
    .replace(/\{(\w+)\}/g, (_, name) => (bank[name]?.length ? pick(rng, bank[name]) : name))
    .replace(/ +/g, ' ')
    .trim();
}

function fallbackTag(cfg, rng, seed) {
  const f = String(cfg?.family ?? '').toUpperCase();
  const bpm = Number(cfg?.bpm) || 0;
  const tags = [];
  if (f.startsWith('JAZZ')) tags.push('Take');
  if (f === 'LOFI') tags.push('Tape');
  if (f === 'FUNK') tags.push('Cut');
  if (f.startsWith('WORLD_')) tags.push('Dance');
  if (f === 'AMBIENT_PAD' || f === 'CINEMATIC_SCORE') tags.push('Theme');
  if (['ROCK_STRAIGHT', 'ROCK_SHUFFLE', 'METAL', 'PUNK'].includes(f)) tags.push('Drive');
  if (bpm >= 150) tags.push('Rush');
  else if (bpm >= 1 && bpm <= 85) tags.push('Night');
  return tags.length ? pick(rng, tags) : String((seed % 90) + 10);
}

/**
 * A maker of song titles over a store of used slugs: `storage` has `read()` (the stored JSON text or null) and
 * `write(text)`; either may throw (an unreadable list counts as empty, a failed write is ignored). `banks` are the
 * word banks by group.
 */
export function createTitleMaker(storage, banks = AI_TITLE_BANKS) {
  const used = new Set();
  let counter = 0;
  const stored = () => {
    try {
      const list = JSON.parse(storage?.read() ?? '[]');
      return Array.isArray(list) ? list.map(titleSlug).filter(Boolean) : [];
    } catch {
      return []; // an unreadable stored list counts as empty
    }
  };
  const record = (title) => {
    const slug = titleSlug(title);
    used.add(slug);
    try {
      storage?.write(JSON.stringify([...stored(), slug].slice(-TITLES_KEPT)));
    } catch {
      // the run's own set still holds the slug
    }
    counter += 1;
    return title;
  };
  const fresh = (title) => {
    const slug = titleSlug(title);
    return !used.has(slug) && !stored().includes(slug);
  };
  function make(cfg) {
    const group = titleGroup(cfg?.family);
    const bank = banks[group];
    const seed = Number(cfg?.seed) >>> 0;
    const prompt = String(cfg?.prompt ?? '');
    let rng = mulberry32(fnv1a(`aiTitle|${group}|${prompt}|${seed}|${counter + 1}`));
    for (let i = 0; i < 48; i += 1) {
      const title = titleCase(fill(pick(rng, bank.templates) || '{adj} {noun}', bank, rng)).replace(/\bAi\b/g, 'AI');
      if (titleLooksGood(title) && fresh(title)) return record(title);
      rng = mulberry32(fnv1a(`aiTitleRetry|${group}|${prompt}|${seed}|${i}|${counter + 1}`));
    }
    const base = `${titleCase(pick(rng, bank.adj) || 'Midnight')} ${titleCase(pick(rng, bank.noun) || 'Signal')}`;
    const title = `${base} ${fallbackTag(cfg, rng, seed)}`;
    return record(fresh(title) ? title : `${base} ${(seed % 900) + 100}`);
  }
  return {
    /** A new title for the song of `cfg`, recorded as used before it is returned; never fails. */
    __aiBuildGeneratedSongTitle(cfg) {
      try {
        return make(cfg);
      } catch {
        return record(`Midnight Signal ${counter + 1}`); // the title never fails; the plain fallback is the answer
      }
    },
  };
}

/** The file name of a song title. */
export const titleFileName = (title) => `${sanitizeFileName(title)}.mid`;
