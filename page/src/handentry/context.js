// Hand entry ("manual" notes in the sequence view): the predicates other areas use to recognise it and its playback.
import { handEntryPlaybackActive, handEntryPlaybackPaused } from '../sequence/highlight.js';
import { isHandEntryContext } from '../core/hand_entry.js';

export { handEntryPlaybackActive, handEntryPlaybackPaused, isHandEntryContext };

const lower = (v) =>
  String(v ?? '')
    .trim()
    .toLowerCase();

/** The player holds an audio context (playing, paused, or preparing a count-in): no recording may start. */
export function playbackBusy(win) {
  const ctx = win.midiPreviewState?.ctx;
  return Boolean(ctx) && ctx.state !== 'closed';
}

/** The instrument is connected: the input runtime's own state; the status texts only when there is no runtime. */
export function instrumentConnected(win) {
  const rt = win.__tvLive?.rt;
  if (rt && typeof rt.connected === 'boolean') return rt.connected;
  const btn = lower(win.document.getElementById('midiInputConnectBtn')?.textContent);
  if (btn === 'disconnect') return true;
  const status = lower(win.document.getElementById('midiInputStatusText')?.textContent);
  return (
    status === 'connected' ||
    status === 'connecté' ||
    ((status.includes('connected') || status.includes('connecté')) && !status.includes('disconnected'))
  );
}
