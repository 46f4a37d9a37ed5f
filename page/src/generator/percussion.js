// The hand percussion layer of the drum track: its own generator per bar, density by complexity, style and the
// learned drum bias, patterns by the song's style class.
import { PERC } from './data/drum_kit.js';
import { PERC_CLASS_FACTORS, PERC_PATTERNS } from './data/percussion.js';
import { playRows } from './drum_rows.js';
import { clamp, compLevel, fnv1a, mulberry32 } from './primitives.js';
import { anyContains } from './words.js';

const starts = (s, prefixes) => prefixes.some((p) => s.startsWith(p));

/** The style classes of a song (yes/no flags). */
export function percussionClasses(cfg) {
  const family = String(cfg.family ?? '');
  const preset = String(cfg.preset ?? '');
  const norm = String(cfg.norm ?? '');
  const c = {
    world: family.startsWith('WORLD_'),
    latin:
      family === 'JAZZ_LATIN' ||
      starts(preset, ['Bossa_', 'Rumba', 'Merengue', 'Reggaeton', 'Flamenco']) ||
      anyContains(norm, ['latin', 'salsa', 'bossa', 'rumba', 'merengue', 'reggaeton', 'flamenco']),
    reggae: family === 'REGGAE_ONE_DROP' || norm.includes('reggae') || (norm.includes('dub') && family !== 'DUBSTEP'),
    funk: family === 'FUNK' || norm.includes('funk'),
    electronic:
      ['DISCO_4OTF', 'EDM_HOUSE_TECHNO', 'TRANCE', 'BREAKBEAT', 'DNB', 'DUBSTEP'].includes(family) ||
      anyContains(norm, ['edm', 'house', 'techno', 'trance', 'dnb', 'drum and bass', 'dubstep', 'breakbeat']),
    urban:
      ['HIPHOP_BOOMBAP', 'TRAP_HALFTIME', 'LOFI', 'RNB'].includes(family) ||
      anyContains(norm, ['hip hop', 'hip-hop', 'trap', 'lofi', 'lo-fi', 'rnb']),
    rock:
      ['ROCK_STRAIGHT', 'ROCK_SHUFFLE', 'METAL', 'PUNK'].includes(family) ||
      preset.startsWith('Rock_') ||
      ['Arena_Rock_80s', 'Alternative_Rock_90s', 'Blues_Rock_Shuffle'].includes(preset),
    pop:
      ['POP_MAINSTREAM', 'POP_SYNTH'].includes(family) ||
      ['Synthpop_80s', 'Pop_90s_Variety', 'Eurodance_90s'].includes(preset),
    jazz: ['JAZZ_SWING', 'JAZZ_MODAL', 'JAZZ_FUSION'].includes(family),
    western: family === 'WESTERN' || norm.includes('western'),
    cinematic: ['CINEMATIC_SCORE', 'AMBIENT_PAD', 'CLASSICAL'].includes(family),
    horror: preset.startsWith('Horror_') || preset === 'Cinematic_Suspense',
  };
  c.jazzNotLatin = c.jazz && !c.latin;
  return c;
}

export function percussionDensity(cfg, classes) {
  const comp = compLevel(cfg);
  const base = comp === 0 ? 0.22 : comp === 2 ? 0.55 : 0.38;
  const bias = typeof cfg.__tvLearn?.drums === 'number' ? cfg.__tvLearn.drums : 0;
  const learned = 1 + 0.3 * clamp(bias, -1, 1);
  const factor = PERC_CLASS_FACTORS.find(([name]) => classes[name])?.[1] ?? 1;
  return clamp(base * factor * learned, 0.08, 0.72);
}

function worldPattern(cfg) {
  const { family, preset = '', norm = '' } = cfg;
  if (preset === 'Indian_RagaDrone' || norm.includes('raga drone')) return null;
  if (starts(preset, ['Arabic_', 'Oriental_']) || family === 'WORLD_ARABIC') {
    if (preset === 'Arabic_Malfuf') return PERC_PATTERNS.ARABIC_MALFUF;
    if (preset === 'Arabic_Dabke') return PERC_PATTERNS.ARABIC_DABKE;
    return preset === 'Arabic_Saidi' ? PERC_PATTERNS.ARABIC_SAIDI : PERC_PATTERNS.ARABIC_OTHER;
  }
  if (preset.startsWith('Balkan_') || family === 'WORLD_BALKAN') return PERC_PATTERNS.BALKAN;
  if (preset.startsWith('Slavic_') || family === 'WORLD_SLAVIC') {
    return preset === 'Slavic_Polka' ? PERC_PATTERNS.SLAVIC_POLKA : PERC_PATTERNS.SLAVIC_OTHER;
  }
  if (preset.startsWith('Indian_') || family === 'WORLD_INDIAN') {
    if (preset === 'Indian_Ghazal') return PERC_PATTERNS.INDIAN_GHAZAL;
    return preset === 'Indian_Bhangra' ? PERC_PATTERNS.INDIAN_BHANGRA : PERC_PATTERNS.INDIAN_OTHER;
  }
  if (preset.startsWith('Klezmer_') || family === 'WORLD_KLEZMER') return PERC_PATTERNS.KLEZMER;
  return PERC_PATTERNS.WORLD_OTHER;
}

function latinPattern(cfg) {
  const { preset = '', norm = '' } = cfg;
  if (preset === 'Reggaeton' || norm.includes('reggaeton')) return PERC_PATTERNS.LATIN_REGGAETON;
  if (preset.startsWith('Rumba') || norm.includes('rumba')) return PERC_PATTERNS.LATIN_RUMBA;
  if (preset === 'Merengue' || norm.includes('merengue')) return PERC_PATTERNS.LATIN_MERENGUE;
  if (preset === 'Flamenco' || norm.includes('flamenco')) return PERC_PATTERNS.LATIN_FLAMENCO;
  return PERC_PATTERNS.LATIN_OTHER;
}

const SECOND_SIXTEENTHS = [0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75];

function funkBar(ctx, rng, hit) {
  if (ctx.chorus || rng() < 0.35) {
    playRows(
      [
        { v: 'TAMBOURINE', at: [1], vel: 46, p: 0.75 },
        { v: 'TAMBOURINE', at: [3], vel: 46, p: 0.75 },
      ],
      ctx,
      rng,
      hit,
    );
  }
  playRows(
    [
      { v: 'COWBELL', at: [1.5, 2.5, 3.5], vel: 40, p: 0.55, chorus: true },
      { v: 'CLAVES', at: [0.5], vel: 26, p: 0.35 },
    ],
    ctx,
    rng,
    hit,
  );
}

function electronicBar(cfg, ctx, rng, hit) {
  const [step, p] = cfg.family === 'DNB' ? [0.25, 0.65] : cfg.family === 'DUBSTEP' ? [0.5, 0.35] : [0.25, 0.55];
  playRows([{ line: 'SHAKER', step, on: 24, off: 16, p }], ctx, rng, hit);
  if ((ctx.chorus || rng() < 0.25) && rng() < 0.45) playRows([{ v: 'TAMBOURINE', at: [1, 3], vel: 42 }], ctx, rng, hit);
  if (cfg.family === 'BREAKBEAT') playRows([{ v: 'WOODHI', at: [2.5], vel: 34, p: 0.45 }], ctx, rng, hit);
  if (cfg.family === 'DUBSTEP') playRows([{ v: 'COWBELL', at: [3.5], vel: 36, chorus: true, p: 0.3 }], ctx, rng, hit);
}

function rockPopBar(cfg, ctx, rng, hit) {
  const { preset = '', norm = '' } = cfg;
  if (ctx.chorus && rng() < 0.55) {
    playRows([{ v: 'TAMBOURINE', at: [1, 3], vel: 46 }], ctx, rng, hit);
  } else if (rng() < 0.25) {
    playRows([{ v: 'CABASA', at: SECOND_SIXTEENTHS, vel: 24, p: 0.55 }], ctx, rng, hit);
  }
  const cowbellSong = cfg.decade === 80 || preset === 'Arena_Rock_80s' || anyContains(norm, ['arena', '80s']);
  if (cowbellSong && ctx.chorus && rng() < 0.25) playRows([{ v: 'COWBELL', at: [1.5, 3.5], vel: 40 }], ctx, rng, hit);
  if (preset === 'Blues_Rock_Shuffle' || anyContains(norm, ['shuffle', 'blues'])) {
    playRows([{ v: 'CLAVES', at: [0.5], vel: 20, p: 0.3 }], ctx, rng, hit);
  }
  if (preset === 'Synthpop_80s' || preset === 'Eurodance_90s') playRows(PERC_PATTERNS.SYNTH_SHAKER, ctx, rng, hit);
}

function jazzBar(cfg, ctx, rng, hit) {
  if (cfg.family === 'JAZZ_FUSION' && rng() < 0.45) {
    playRows([{ v: 'CABASA', at: SECOND_SIXTEENTHS, vel: 22, p: 0.55 }], ctx, rng, hit);
  } else if (rng() < 0.35) {
    playRows(
      [
        { v: 'CABASA', at: [1], vel: 22, p: 0.65 },
        { v: 'CABASA', at: [3], vel: 22, p: 0.65 },
      ],
      ctx,
      rng,
      hit,
    );
  }
  if (cfg.preset === 'Jazz_Ballad' || String(cfg.norm ?? '').includes('ballad')) {
    playRows([{ v: 'TRI_OPEN', at: [0], vel: 28, chorus: true, p: 0.3 }], ctx, rng, hit);
  }
}

function playBar(cfg, classes, ctx, rng, hit) {
  if (classes.world) {
    const rows = worldPattern(cfg);
    if (rows) playRows(rows, ctx, rng, hit);
  } else if (classes.latin) playRows(latinPattern(cfg), ctx, rng, hit);
  else if (classes.reggae) playRows(PERC_PATTERNS.REGGAE, ctx, rng, hit);
  else if (classes.funk) funkBar(ctx, rng, hit);
  else if (classes.electronic) electronicBar(cfg, ctx, rng, hit);
  else if (classes.urban) playRows(PERC_PATTERNS.URBAN, ctx, rng, hit);
  else if (classes.rock || classes.pop) rockPopBar(cfg, ctx, rng, hit);
  else if (classes.jazz) jazzBar(cfg, ctx, rng, hit);
  else if (classes.western) playRows(PERC_PATTERNS.WESTERN, ctx, rng, hit);
  else if (classes.cinematic) playRows(PERC_PATTERNS.CINEMATIC, ctx, rng, hit);
}

/** The per-song part of the layer: classes and density, and a bar player. */
export function percussionLayer(cfg) {
  const classes = percussionClasses(cfg);
  const density = percussionDensity(cfg, classes);
  const seed =
    (typeof cfg.percSeed === 'number' ? cfg.percSeed : typeof cfg.grooveSeed === 'number' ? cfg.grooveSeed : 0) >>> 0;
  const flags = {
    rai: cfg.preset === 'Arabic_Rai' || String(cfg.norm ?? '').includes('rai'),
    trap: cfg.family === 'TRAP_HALFTIME',
  };
  return {
    classes,
    density,
    /** Plays bar `ctx.b`; `stroke(tick, key, velocity)` writes a drum note. */
    playBar(ctx, stroke) {
      const rng = mulberry32(fnv1a(`percLay|${seed}|${cfg.family}|${cfg.preset}|${ctx.sec}|${ctx.b}`));
      if (!(rng() < density)) return;
      const hit = (tick, voice, vel) => stroke(tick, PERC[voice], clamp(Math.trunc(vel + ctx.vBoost), 1, 127));
      playBar(cfg, classes, { ...ctx, flags }, rng, hit);
    },
  };
}
