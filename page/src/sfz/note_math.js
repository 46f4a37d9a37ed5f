// The arithmetic of one sampled note: which voice plays it, its level, playback rate, end and envelope times.
import { clamp } from '../core/dom.js';
import { SFZ_MODE } from './config.js';

const has = (name, words) => words.some((w) => name.includes(w));
const BASS_WORDS = ['bass', 'basse'];
const CHORD_WORDS = ['chord', 'chords', 'harmony', 'harmonie', 'guitar', 'guitare', 'rhythm', 'rythm', 'comp', 'pad'];
const PIANO_WORDS = ['piano', 'keys', 'keyboard'];
const PIANO_GATE_WORDS = ['chord', 'chords', 'piano', 'keys', 'pad'];
const KIND_FACTOR = { sax: 0.95, bass: 1.05, drums: 1.15, chords: 1, piano: 1 };
const RELEASE = { sax: 0.11, bass: 0.07, drums: 0.02, chords: 0.02, piano: 0.02 };
export const LEGATO_GAP = 0.1;

const nameOf = (plan) => String(plan?.name ?? '').toLowerCase();
const progOf = (plan) => (typeof plan?.mainProg === 'number' && Number.isFinite(plan.mainProg) ? plan.mainProg : 0);
const isPianoProg = (p) => (p >= 0 && p <= 7) || (p >= 16 && p <= 23);
const isDrumPlan = (plan, ch) => Boolean(plan?.isDrums) || ch === 9;

/** The voice kind that plays a note of the plan, or null. */
export function kindFor(plan, ch) {
  if (plan?.isViewer) return 'sax';
  if (isDrumPlan(plan, ch)) return 'drums';
  const name = nameOf(plan);
  const prog = progOf(plan);
  if (has(name, BASS_WORDS) || (prog >= 32 && prog <= 39)) return 'bass';
  if (has(name, CHORD_WORDS) || (prog >= 24 && prog <= 31)) return 'chords';
  if (has(name, PIANO_WORDS) || isPianoProg(prog)) return 'piano';
  return null;
}

/** Whether the player should offer the note to the sampled voices at all. */
export function shouldUse(cfg, plan, ch) {
  if (!cfg || !plan) return false;
  const on = (kind) => cfg[kind]?.mode === SFZ_MODE[kind];
  if (plan.isViewer) return on('sax');
  if (isDrumPlan(plan, ch)) return on('drums');
  const name = nameOf(plan);
  const prog = progOf(plan);
  if (on('bass') && (has(name, BASS_WORDS) || (prog >= 32 && prog <= 39))) return true;
  return on('piano') && (has(name, PIANO_GATE_WORDS) || isPianoProg(prog));
}

/** The mixer's factor for a track: 0 when muted, its volume (0..1), 1 when the mixer does not know it. */
export function trackVolMul(mixer, idx) {
  const tracks = mixer?.tracks;
  if (!tracks || typeof tracks !== 'object' || idx === null || idx === undefined) return 1;
  const entry = tracks[idx];
  if (!entry) return 1;
  if (entry.mute) return 0;
  return typeof entry.vol === 'number' && Number.isFinite(entry.vol) ? clamp(entry.vol, 0, 1) : 1;
}

/** The note's level: velocity, region volume (as a gain), mixer and voice factors, at most 2.2. */
export const noteLevel = ({ vel, regionGain, mixer, kind }) =>
  clamp(clamp(vel / 127, 0, 1) * regionGain * mixer * KIND_FACTOR[kind], 0, 2.2);

/** Playback rate: a drum sample sounds at its own pitch; others follow the key distance and tuning, 0.25..4. */
export function playbackRate(kind, note, region) {
  if (kind === 'drums') return 1;
  return clamp(2 ** (((note - region.keycenter) * 100 + region.tuneCents) / 1200), 0.25, 4);
}

/** The sounding end: a saxophone note runs a little into a next note that starts less than 100 ms after it. */
export function effectiveEnd(kind, t1, nextT0) {
  if (kind !== 'sax' || typeof nextT0 !== 'number' || !Number.isFinite(nextT0)) return t1;
  const gap = nextT0 - t1;
  return gap >= 0 && gap < LEGATO_GAP ? Math.min(nextT0 + 0.02, t1 + 0.06) : t1;
}

/** Attack and release in seconds; `lead` is a saxophone note of a viewer track that is not a drum track. */
export function envelopeTimes(kind, lead) {
  const attack = kind === 'drums' ? 0.001 : lead ? 0.0024 : 0.004;
  return { attack, release: RELEASE[kind] };
}
