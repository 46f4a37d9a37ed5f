// The automatic mix applied to the player's mixer: every track of the loaded song gets its volume from the
// song's configuration, the mute switches stay as they were.
import { attempt } from '../core/report.js';
import { applyLiveMix } from '../playback/scheduler.js';
import { autoMixerState } from './mix.js';
import { refreshMixer } from '../sound/mixer_window.js';

/** Sets the mixer volumes of the loaded song from `cfg`; without a loaded song with tracks nothing happens. */
export function applyAutoMixerForCfg(win, cfg) {
  const tracks = win.midiData?.tracks;
  if (!Array.isArray(tracks) || tracks.length === 0) return;
  const state = attempt('automatic mix', () =>
    autoMixerState(
      cfg,
      tracks.map((t) => String(t?.name ?? '')),
      win.__midiMixerState,
    ),
  );
  if (!state) return;
  win.__midiMixerState = state;
  refreshMixer(win);
  applyLiveMix(win);
}
