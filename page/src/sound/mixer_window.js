// The MIDI mixer window's frame (close, minimise, Escape), its refresh hook and its listeners on the track lists.
import { createMixer, mixerState } from './mixer.js';
import { hideWindow, showWindow, toggleMinimized } from '../core/window_frame.js';
import { byId as $ } from '../core/dom.js';
import { rememberMixerState, rememberTrackSelection } from '../core/midi_tracks.js';
import { bindAll } from '../core/surface.js';

function setShown(win, shown) {
  const m = $(win, 'midiMixerModal');
  if (shown) showWindow(m);
  else hideWindow(m);
}

const mixers = new WeakMap();

/** Redraws the window's mixer rows; nothing before the mixer is installed. */
export function refreshMixer(win) {
  mixers.get(win)?.refresh();
}

export function installMixerWindow(win) {
  const mixer = createMixer(win);
  mixers.set(win, mixer);
  bindAll(win, {
    __midiMixerRefresh: () => mixer.refresh(),
    __midiMixerShow: () => {
      setShown(win, true);
      mixer.refresh();
    },
  });
  $(win, 'midiMixerCloseBtn')?.addEventListener('click', () => setShown(win, false));
  $(win, 'midiMixerMinBtn')?.addEventListener('click', () =>
    toggleMinimized($(win, 'midiMixerModal'), $(win, 'midiMixerMinBtn')),
  );
  win.document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && mixer.isShown() && !mixer.menu.shown) setShown(win, false);
  });
  $(win, 'midiMixerViewerSelect')?.addEventListener('change', (e) => {
    const idx = Number(e.target.value);
    if (e.target.value === '' || !Number.isFinite(idx)) return;
    mixerState(win).viewerTrack = idx;
    rememberMixerState(win, 'mixer-viewer-select');
    mixer.restartUsingTrack(idx);
  });
  // Heard on the document, so that the track list's own listeners (the player's drum-track swap) run first.
  win.document.addEventListener('change', (e) => {
    if (e.target?.id !== 'midiTrackSelect') return;
    const idx = Number(e.target.value);
    if (e.target.value !== '' && Number.isFinite(idx)) mixerState(win).viewerTrack = idx;
    rememberTrackSelection(win, 'main-track-select');
    rememberMixerState(win, 'main-track-select');
    if (mixer.isShown()) mixer.refresh();
  });
  return mixer;
}
