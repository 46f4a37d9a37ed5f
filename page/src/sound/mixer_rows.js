// Rows of the MIDI mixer window: one per listed track with a mute box and a volume slider.
import { trackDisplayName } from '../core/midi_tracks.js';

const DRUM_HINTS = ['drum', 'perc', 'kick', 'snare', 'hihat', 'beat'];

export function displayName(win, idx) {
  const track = win.midiData?.tracks?.[idx];
  const n = trackDisplayName(win, idx, track);
  if (n) return n;
  return String(track?.name ?? '').trim() || `Track ${idx + 1}`;
}

export function ensureEntry(state, idx, isViewer) {
  if (!state.tracks[idx]) state.tracks[idx] = { mute: false, vol: isViewer ? 1.0 : 0.7, removed: false, name: '' };
  const e = state.tracks[idx];
  if (typeof e.removed !== 'boolean') e.removed = false;
  if (typeof e.name !== 'string') e.name = '';
  return e;
}

/** One row; `on` gives the handlers { mute(idx, on), volume(idx, v), menu(idx, event) }. */
export function buildRow(win, idx, state, on) {
  const doc = win.document;
  const track = win.midiData.tracks[idx];
  const viewer = state.viewerTrack === idx;
  const entry = state.tracks[idx];
  const row = doc.createElement('div');
  row.className = `mm-item${viewer ? ' viewer' : ''}`;
  row.dataset.trackIdx = String(idx);
  const title = doc.createElement('div');
  title.className = 'mm-title';
  const name = doc.createElement('span');
  name.textContent = displayName(win, idx);
  const pill = doc.createElement('span');
  pill.className = 'mm-pill';
  pill.textContent = viewer ? 'VIEWER' : 'BG';
  title.append(name, ' ', pill);
  if (
    DRUM_HINTS.some((w) =>
      String(track?.name ?? '')
        .toLowerCase()
        .includes(w),
    )
  ) {
    const d = doc.createElement('span');
    d.className = 'mm-pill';
    d.textContent = 'DRUMS?';
    title.append(' ', d);
  }
  const sub = doc.createElement('div');
  sub.className = 'mm-sub';
  sub.textContent = `Track #${idx + 1}`;
  const muteLabel = doc.createElement('label');
  const mute = doc.createElement('input');
  mute.type = 'checkbox';
  mute.checked = entry.mute;
  mute.addEventListener('change', () => on.mute(idx, mute.checked));
  muteLabel.append(mute, ' Mute');
  const vol = doc.createElement('input');
  vol.type = 'range';
  Object.assign(vol, { min: '0', max: '100', step: '1', value: String(Math.round(entry.vol * 100)) });
  const pct = doc.createElement('span');
  pct.textContent = `${Math.round(entry.vol * 100)}%`;
  vol.addEventListener('input', () => {
    const v = Math.max(0, Math.min(100, Number(vol.value) || 0));
    pct.textContent = `${v}%`;
    on.volume(idx, v / 100);
  });
  row.append(title, sub, muteLabel, vol, pct);
  row.addEventListener('contextmenu', (e) => {
    if (e.target.closest('input, label, button, select, a')) return;
    e.preventDefault();
    on.menu(idx, e);
  });
  return row;
}
