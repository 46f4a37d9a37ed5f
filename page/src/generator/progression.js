// The chord progression of a song: one scale degree per bar.
import {
  AMBIENT_LOOPS,
  CINEMATIC_EPIC_LOOPS,
  CINEMATIC_HORROR_LOOP,
  CINEMATIC_LOOPS,
  FAMILY_POOLS,
  FIXED_LOOPS,
  LOOP_POOLS,
  TWELVE_BAR_BLUES,
  WESTERN_LOOPS,
} from './data/song_forms.js';
import { sectionOfBar } from './form.js';
import { pickInt } from './primitives.js';
import { anyWord } from './words.js';

export function repeatToBars(loop, bars) {
  const list = Array.isArray(loop) ? loop : [loop];
  return Array.from({ length: Math.max(0, bars) }, (_, i) => list[i % list.length]);
}

function fixedLoop(cfg, norm) {
  for (const [family, when, loop] of FIXED_LOOPS) {
    if (family !== cfg.family) continue;
    if (!when) return loop;
    const first = anyWord(norm, when.words ?? []) || (when.presets ?? []).includes(cfg.preset);
    if (first && (!when.andWords || anyWord(norm, when.andWords))) return loop;
  }
  return null;
}

function isBlues(cfg, norm) {
  const structure = cfg.structure ?? 'auto';
  return (
    structure === '12-bar' ||
    (cfg.family === 'ROCK_SHUFFLE' && structure === 'auto' && anyWord(norm, ['blues', 'shuffle'])) ||
    cfg.lengthBars === 12 ||
    norm.includes('blues')
  );
}

function twoLoopProgression(cfg, rng, minor) {
  const names = FAMILY_POOLS[cfg.family] ?? ['minorGeneric', 'majorGeneric'];
  const pool = LOOP_POOLS[names[minor ? 0 : 1]];
  const n = pool.length;
  const a = pickInt(rng, 0, n - 1);
  let b = pickInt(rng, 0, n - 1);
  if (a === b && n > 1) b = (pickInt(rng, 0, n - 1) + 1) % n;
  return Array.from(
    { length: cfg.lengthBars },
    (_, bar) => (sectionOfBar(cfg, bar) === 'B' ? pool[b] : pool[a])[bar % 4],
  );
}

export function buildProgression(cfg, rng) {
  const norm = cfg.norm ?? '';
  const bars = cfg.lengthBars;
  const minor = (cfg.key?.mode ?? 'minor') === 'minor';
  const fixed = fixedLoop(cfg, norm);
  if (fixed) return repeatToBars(fixed, bars);
  if (isBlues(cfg, norm)) return repeatToBars(TWELVE_BAR_BLUES, bars);
  const byMode = (choices) => choices[minor ? 0 : 1];
  switch (cfg.family) {
    case 'AMBIENT_PAD':
      return repeatToBars(byMode(AMBIENT_LOOPS)[pickInt(rng, 0, 2)], bars);
    case 'WESTERN':
      return repeatToBars(WESTERN_LOOPS[pickInt(rng, 0, 3)], bars);
    case 'CINEMATIC_SCORE':
      if (cfg.features?.horror) return repeatToBars(CINEMATIC_HORROR_LOOP, bars);
      return repeatToBars(
        byMode(cfg.features?.epic ? CINEMATIC_EPIC_LOOPS : CINEMATIC_LOOPS)[pickInt(rng, 0, 2)],
        bars,
      );
    default:
      return twoLoopProgression(cfg, rng, minor);
  }
}

/** Opens and closes the song on the tonic: bar 0 and the last bar degree 1, the bar before the last degree 5. */
export function applyCadence(progression) {
  const n = progression.length;
  if (n > 0) {
    progression[0] = 1;
    progression[n - 1] = 1;
  }
  if (n > 1) progression[n - 2] = 5;
  return progression;
}
