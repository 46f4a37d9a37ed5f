// The loaded song's tracks as the player sees them: display names, the mixer's removals, visible tracks, the
// preferred track and the track list `midiTrackSelect`.
import { hasTimedNote, noteCount } from './note_store.js';

const isIndex = (v) => typeof v !== 'boolean' && v !== null && v !== '' && Number.isFinite(Number(v)) && Number(v) >= 0;
const LEAD_WORDS = ['lead', 'melody', 'solo'];
const CHORD_WORDS = ['chord', 'harmony', 'pad', 'comp'];
const DRUM_WORDS = ['drum', 'kit', 'perc'];
const has = (name, words) => words.some((w) => name.includes(w));

function normalizeEntry(raw, isViewer) {
  const e = raw && typeof raw === 'object' ? raw : {};
  const vol = Number(e.vol);
  return {
    mute: e.mute === true,
    vol: typeof e.vol === 'number' && Number.isFinite(vol) ? Math.min(1, Math.max(0, vol)) : isViewer ? 1.0 : 0.7,
    removed: e.removed === true,
    name: typeof e.name === 'string' ? e.name.trim() : '',
  };
}

/** The mixer record in its normal form; a viewer track outside the loaded song or removed becomes null. */
export function normalizeMixerState(state, song) {
  const s = state && typeof state === 'object' ? state : {};
  let viewerTrack = isIndex(s.viewerTrack) ? Math.round(Number(s.viewerTrack)) : null;
  const tracks = {};
  for (const [k, v] of Object.entries(s.tracks && typeof s.tracks === 'object' ? s.tracks : {})) {
    if (isIndex(k)) tracks[Math.round(Number(k))] = normalizeEntry(v, Math.round(Number(k)) === viewerTrack);
  }
  if (song && Array.isArray(song.tracks)) {
    if (viewerTrack !== null && (viewerTrack >= song.tracks.length || tracks[viewerTrack]?.removed)) viewerTrack = null;
  }
  return { viewerTrack, tracks };
}

export function defaultTrackName(track, idx) {
  const own = String(track?.name ?? '').trim();
  return own || `Track ${idx + 1}`;
}

export function createTrackQueries(win) {
  const mixerOf = (m) => m ?? win.__midiMixerState ?? null;
  const isRemoved = (idx, m) => mixerOf(m)?.tracks?.[idx]?.removed === true;
  const hasPlayable = (idx, m) => {
    const track = win.midiData?.tracks?.[idx];
    if (!track || isRemoved(idx, m)) return false;
    return hasTimedNote(track);
  };
  const visible = (m) => (win.midiData?.tracks ?? []).map((_, i) => i).filter((i) => hasPlayable(i, m));
  const displayName = (idx, track, m) => {
    const rename = String(mixerOf(m)?.tracks?.[idx]?.name ?? '').trim();
    return rename || defaultTrackName(track ?? win.midiData?.tracks?.[idx], idx);
  };
  const nextVisible = (preferred, m) => {
    const list = visible(m);
    if (!list.length) return -1;
    if (!isIndex(preferred)) return list[0];
    const p = Math.round(Number(preferred));
    const set = new Set(list);
    if (set.has(p)) return p;
    for (let step = 1; step <= 512; step += 1) {
      if (set.has(p + step)) return p + step;
      if (set.has(p - step)) return p - step;
    }
    return list[0];
  };
  return { isRemoved, hasPlayable, visible, displayName, nextVisible };
}

/** Index of the track the player most likely wants to practise, or -1. */
export function pickPreferredTrack(song, prefer, isRemoved = () => false) {
  if (!song?.tracks?.length) return -1;
  const chords = prefer === 'chords';
  let best = -1;
  let bestScore = -Infinity;
  song.tracks.forEach((track, i) => {
    if (isRemoved(i) || track.isDrums) return;
    const name = String(track.name ?? '').toLowerCase();
    let score = 0;
    if (has(name, LEAD_WORDS)) score += chords ? 20 : 30;
    if (has(name, CHORD_WORDS)) score += chords ? 30 : 20;
    if (name.includes('bass')) score += 10;
    score += Math.min(8, Math.floor(noteCount(track) / 64));
    if (has(name, DRUM_WORDS)) score -= 50;
    if (score > bestScore) [best, bestScore] = [i, score];
  });
  return best;
}

/** Rebuilds the track list: the placeholder, then one option per visible track. Chooses the placeholder. */
export function fillTrackSelect(win, queries) {
  const sel = win.document.getElementById('midiTrackSelect');
  if (!sel) return;
  const doc = win.document;
  const placeholder = doc.createElement('option');
  placeholder.value = '';
  placeholder.textContent = 'Choose a track';
  const options = [placeholder];
  if (win.midiData) {
    for (const i of queries.visible()) {
      const o = doc.createElement('option');
      o.value = String(i);
      o.textContent = queries.displayName(i);
      options.push(o);
    }
  }
  sel.replaceChildren(...options);
  sel.value = '';
}
