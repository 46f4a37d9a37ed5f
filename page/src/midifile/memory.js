// Per-piece memory: the octave shift, the mixer record and the chosen track of each piece, kept in local storage
// (and a page-memory cache when storage fails), put back when the piece is loaded again.
import { setViewerTrack } from '../core/piece.js';
import { attempt } from '../core/report.js';
import { pieceContext, pieceKey, scopedKey } from './piece_keys.js';
import { normalizeMixerState } from './tracks.js';
import { refreshMixer } from '../sound/mixer_window.js';
import { byId as $ } from '../core/dom.js';

const LISTS = [
  ['tv_menu_recents_midi_v2_clean', 'tv:recents-updated'],
  ['tv_menu_favorites_midi_v1', 'tv:favorites-updated'],
];

function caches(win) {
  if (!(win.__tvMidiPieceShiftCache instanceof Map)) win.__tvMidiPieceShiftCache = new Map();
  if (!(win.__tvMidiTrackPieceCache instanceof Map)) win.__tvMidiTrackPieceCache = new Map();
  if (!(win.__tvMidiMixerPieceCache instanceof Map)) win.__tvMidiMixerPieceCache = new Map();
  return { shift: win.__tvMidiPieceShiftCache, track: win.__tvMidiTrackPieceCache, mixer: win.__tvMidiMixerPieceCache };
}

function store(win, cache, key, value) {
  cache.set(key, value);
  attempt('memory: setItem', () =>
    win.localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value)),
  );
}

function load(win, cache, key, parse) {
  const raw = attempt('memory: getItem', () => win.localStorage.getItem(key));
  if (raw !== null && raw !== undefined) {
    const v = parse ? attempt('memory: parse', () => (raw ? parse(JSON.parse(raw)) : undefined)) : raw;
    if (v !== undefined) {
      cache.set(key, v);
      return v;
    }
    if (!parse) return raw;
  }
  return cache.has(key) ? cache.get(key) : undefined;
}

export function normalizeTrackState(s, song) {
  if (!s || typeof s !== 'object') return undefined;
  const n = Number(s.trackIdx);
  let trackIdx = s.trackIdx !== null && s.trackIdx !== '' && Number.isFinite(n) && n >= 0 ? Math.round(n) : null;
  if (song && Array.isArray(song.tracks) && trackIdx !== null && trackIdx >= song.tracks.length) trackIdx = null;
  return { trackIdx, trackName: String(s.trackName ?? '') };
}

export function createPieceMemory(win) {
  const c = caches(win);
  const ctxOf = (ctx) => pieceContext(win, ctx);
  const keyOf = (ctx) => pieceKey(ctxOf(ctx));
  const isGenerated = (ctx) => ctxOf(ctx).source === 'ai';
  const mixer = () => {
    if (!win.__midiMixerState || typeof win.__midiMixerState !== 'object') {
      win.__midiMixerState = { viewerTrack: null, tracks: {} };
    }
    return win.__midiMixerState;
  };

  function rememberShift() {
    const key = keyOf();
    if (key) store(win, c.shift, key, String($(win, 'midiOctShift')?.value ?? '0') || '0');
  }

  function restoreShift(ctx, opts = {}) {
    const sel = $(win, 'midiOctShift');
    if (!sel) return;
    const key = keyOf(ctx);
    const value = (key && load(win, c.shift, key)) || '0';
    const changed = sel.value !== String(value);
    sel.value = String(value);
    if (changed && !opts.silent) sel.dispatchEvent(new win.Event('change', { bubbles: true }));
  }

  function rememberMixer() {
    const key = scopedKey(keyOf(), 'mixer');
    if (!key) return false;
    store(win, c.mixer, key, normalizeMixerState(win.__midiMixerState, win.midiData));
    return true;
  }

  function restoreMixer(ctx, opts = {}) {
    const key = scopedKey(keyOf(ctx), 'mixer');
    const stored = key ? load(win, c.mixer, key, (v) => normalizeMixerState(v, null)) : undefined;
    const state = stored ? normalizeMixerState(stored, null) : { viewerTrack: null, tracks: {} };
    if (isGenerated(ctx)) state.viewerTrack = null;
    win.__midiMixerState = state;
    win.__tvMidiMixerRestoredFromStorage = Boolean(stored);
    if (!opts.silent) refreshMixer(win);
    return Boolean(stored);
  }

  function choose(idx, opts) {
    const sel = $(win, 'midiTrackSelect');
    sel.value = String(idx);
    setViewerTrack(win, idx, 'piece-memory');
    mixer().viewerTrack = idx;
    if (!opts.silent) sel.dispatchEvent(new win.Event('change', { bubbles: true }));
  }

  const offered = (idx) => [...($(win, 'midiTrackSelect')?.options ?? [])].some((o) => o.value === String(idx));

  function applySavedViewer(opts = {}) {
    if (isGenerated()) return false;
    const idx = win.__midiMixerState?.viewerTrack;
    if (!Number.isInteger(idx) || !offered(idx)) return false;
    choose(idx, opts);
    return true;
  }

  function updateLists(state) {
    const ids = [
      ...new Set(
        [win.__tvCurrentImportedStableHash, win.__tvLastCapturedMidiHash]
          .map((h) => String(h ?? '').trim())
          .filter(Boolean),
      ),
    ];
    if (!ids.length) return;
    for (const [key, event] of LISTS) {
      attempt('memory: parse', () => {
        const list = JSON.parse(win.localStorage.getItem(key) || '[]');
        if (!Array.isArray(list)) return;
        let changed = false;
        const next = list.map((e) => {
          if (!e || !ids.includes(String(e.hash ?? '').trim())) return e;
          if (e.trackIdx === state.trackIdx && e.trackName === state.trackName && Number(e.ts) > 0) return e;
          changed = true;
          return { ...e, trackIdx: state.trackIdx, trackName: state.trackName, ts: Date.now() };
        });
        if (!changed) return;
        win.localStorage.setItem(key, JSON.stringify(next));
        win.dispatchEvent(new win.Event(event));
      });
    }
  }

  function rememberTrack() {
    const sel = $(win, 'midiTrackSelect');
    if (!sel || sel.value === '' || !Number.isFinite(Number(sel.value))) return false;
    const idx = Number(sel.value);
    if (!isGenerated()) {
      const key = scopedKey(keyOf(), 'track');
      if (!key) return false;
      const state = { trackIdx: idx, trackName: sel.options[sel.selectedIndex]?.textContent ?? '' };
      store(win, c.track, key, state);
      updateLists(state);
    }
    mixer().viewerTrack = idx;
    return true;
  }

  function resolveStored(state) {
    const tracks = win.midiData?.tracks ?? [];
    const name = state.trackName.trim().toLowerCase();
    const nameOf = (t) =>
      String(t?.name ?? '')
        .trim()
        .toLowerCase();
    if (name) {
      if (state.trackIdx !== null && nameOf(tracks[state.trackIdx]) === name) return state.trackIdx;
      const byName = tracks.findIndex((t) => nameOf(t) === name);
      if (byName >= 0) return byName;
    }
    return state.trackIdx !== null && state.trackIdx < tracks.length ? state.trackIdx : null;
  }

  function applySavedTrack(ctx, opts = {}) {
    if (isGenerated(ctx) || !$(win, 'midiTrackSelect')) return false;
    const key = scopedKey(keyOf(ctx), 'track');
    const state = key ? load(win, c.track, key, (v) => normalizeTrackState(v, win.midiData)) : undefined;
    if (!state) return false;
    const idx = resolveStored(normalizeTrackState(state, win.midiData));
    if (idx === null || !offered(idx)) return false;
    choose(idx, opts);
    return true;
  }

  return {
    keyOf,
    isGenerated,
    rememberShift,
    restoreShift,
    rememberMixer,
    restoreMixer,
    applySavedViewer,
    rememberTrack,
    applySavedTrack,
  };
}
