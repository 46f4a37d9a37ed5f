// The count-down before auto-play: its steps, the level and sound of its clicks, and the compact player widths.
// Pure.
import { clamp } from '../core/dom.js';

export const COUNT_STEPS = [
  { text: '3', sub: 'Get ready', ms: 650, step: 'count' },
  { text: '2', sub: 'Get ready', ms: 650, step: 'count' },
  { text: '1', sub: 'Get ready', ms: 650, step: 'count' },
  { text: 'Play!', sub: "Let's go", ms: 780, step: 'play', accent: true },
];
export const ELIGIBLE_SOURCES = new Set(['ai', 'scale', 'import']);

/** Level of a count-down click from the metronome's volume (0 or unreadable counts as 65). */
export function countClickLevel(volume, accent) {
  const v = Number(volume);
  const vol = Number.isFinite(v) && v > 0 ? v : 65;
  return clamp((vol / 100) * (accent ? 0.82 : 0.58), 0.05, 0.95);
}

/** Wave and pitch of a count-down click for the metronome's sound. */
export function countClickSound(sound, accent) {
  const [type, hi, lo] =
    sound === 'wood' ? ['triangle', 1160, 860] : sound === 'beep' ? ['sine', 1240, 920] : ['square', 1450, 1020];
  return { type, hz: accent ? hi : lo, fallSec: accent ? 0.085 : 0.065, stopSec: accent ? 0.1 : 0.075 };
}

/** Body classes of the player row's width: compact up to 1120 px, ultra-compact up to 920 px; a hidden row neither. */
export function compactClasses(width) {
  const compact = width > 0 && width <= 1120;
  return { tvPlayerCompact: compact, tvPlayerUltraCompact: compact && width <= 920 };
}
