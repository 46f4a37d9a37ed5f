// Choosing the style family and the preset (substyle) from the normalised prompt, and their display labels.
import { PRETTY } from './data/families.js';
import { DEFAULT_FAMILY, FAMILY_RULES, LOVE_SONG_WORDS, PRESET_RULES, ROCK_WORD_PRESETS } from './data/family_rules.js';
import { anyContains, firstContainsHit, firstWordHit } from './words.js';

const text = (v) => (v === undefined || v === null ? '' : String(v));

/** A love-song word and no "jazz" (contains tests). */
export function isLoveSong(norm) {
  return anyContains(norm, LOVE_SONG_WORDS) && !norm.includes('jazz');
}

export function pickFamily(norm, features) {
  const n = text(norm);
  for (const [family, flags, needles] of FAMILY_RULES) {
    const hit = needles === 'love-song' ? isLoveSong(n) : flags.some((f) => features?.[f]) || anyContains(n, needles);
    if (hit) {
      return family;
    }
  }
  return DEFAULT_FAMILY;
}

const WORLD = ['WORLD_ARABIC', 'WORLD_BALKAN', 'WORLD_SLAVIC', 'WORLD_INDIAN', 'WORLD_KLEZMER'];

function latinPreset(n) {
  if (anyContains(n, ['reggaeton', 'dembow'])) return 'Reggaeton';
  if (n.includes('merengue')) return 'Merengue';
  if (n.includes('flamenco')) return n.includes('rumba') ? 'Rumba_Flamenca' : 'Flamenco';
  return firstContainsHit(
    n,
    [
      [['rumba catalana'], 'Rumba_Catalana'],
      [['guaguanco', 'yambu', 'columbia'], 'Rumba_Cubana'],
      [['rumba'], 'Rumba'],
      [['bossa'], 'Bossa_Nova'],
      [['samba'], 'Samba'],
      [['afro', 'cuban'], 'Afro_Cuban'],
      [['mambo'], 'Mambo'],
      [['salsa'], 'Salsa'],
    ],
    'Latin_Jazz',
  );
}

function funkPreset(n, decade) {
  if (anyContains(n, ['neo soul', 'neosoul'])) return 'Neo_Soul';
  if (n.includes('motown') || (n.includes('soul') && !n.includes('jazz'))) return 'Soul_Motown';
  if (n.includes('funk') && (decade === 70 || n.includes('70s') || n.includes('1970'))) return 'Funk_70s';
  if (anyContains(n, ['modern funk', 'funk modern'])) return 'Funk_Modern';
  return 'FUNK';
}

function westernPreset(n, decade) {
  const hit = firstContainsHit(n, [
    [['spaghetti'], 'Western_Spaghetti'],
    [['bluegrass'], 'Country_Bluegrass'],
    [['outlaw'], 'Country_Outlaw'],
    [['americana'], 'Country_Americana'],
    [['honky'], 'Country_HonkyTonk'],
  ]);
  if (hit) return hit;
  if (anyContains(n, ['country', 'nashville'])) return decade >= 2000 ? 'Country_Modern' : 'Country_Classic';
  return 'WESTERN';
}

function cinematicPreset(n, features) {
  if (features?.horror) return 'Horror_Tension';
  if (anyContains(n, ['suspense', 'tension', 'thriller'])) return 'Cinematic_Suspense';
  if (features?.epic) return 'Cinematic_Epic';
  return 'CINEMATIC_SCORE';
}

export function pickPresetLabel(family, decade, norm, features) {
  const n = text(norm);
  if (WORLD.includes(family)) return firstContainsHit(n, PRESET_RULES[family]);
  if (family === 'HIPHOP_BOOMBAP' && n.includes('rap')) return decade >= 2000 ? 'Rap_Modern' : 'Rap_BoomBap';
  if (family === 'ROCK_STRAIGHT' && decade === 80) return 'Arena_Rock_80s';
  if (family === 'ROCK_STRAIGHT' && decade === 90) return 'Alternative_Rock_90s';
  if (family === 'ROCK_SHUFFLE') return firstContainsHit(n, PRESET_RULES.ROCK_SHUFFLE);
  if (family === 'POP_SYNTH' && decade === 80) return 'Synthpop_80s';
  if (family === 'POP_MAINSTREAM' && decade === 90) return 'Pop_90s_Variety';
  if (family === 'DISCO_4OTF' && decade === 90) return 'Eurodance_90s';
  if (family === 'JAZZ_LATIN') return latinPreset(n);
  if (family === 'JAZZ_SWING') {
    const swing = firstContainsHit(n, PRESET_RULES.JAZZ_SWING);
    if (swing) return swing;
  } else if (['CLASSICAL', 'JAZZ_MODAL', 'JAZZ_FUSION'].includes(family)) {
    return firstContainsHit(n, PRESET_RULES[family]);
  } else if (family === 'FUNK') {
    return funkPreset(n, decade);
  } else if (family === 'WESTERN') {
    return westernPreset(n, decade);
  }
  if (isLoveSong(n)) {
    if (family === 'RNB') return 'Love_Song_RnB';
    return family === 'POP_MAINSTREAM' || family === 'POP_SYNTH' ? 'Love_Song_Pop' : 'Love_Song';
  }
  if (family === 'ROCK_STRAIGHT') {
    const rock = firstWordHit(n, ROCK_WORD_PRESETS);
    if (rock) return rock;
  }
  if (family === 'AMBIENT_PAD') return 'Ambient_Soundscape';
  if (family === 'CINEMATIC_SCORE') return cinematicPreset(n, features);
  return family;
}

export function prettyLabel(code) {
  return Object.hasOwn(PRETTY, code) ? PRETTY[code] : code;
}
