// The REC button beside Play: shown only in hand entry, with the state of the recording in its class, label and
// title, and disabled while no instrument is connected or while playback holds the player.
import { byId } from '../core/dom.js';
import { instrumentConnected, isHandEntryContext, playbackBusy } from './context.js';
import { recState } from './rec_state.js';

const STATES = ['tv-rec-idle', 'tv-rec-countdown', 'tv-rec-active', 'tv-rec-paused', 'tv-rec-disabled'];
const LOOK = {
  countdown: ['tv-rec-countdown', 'Cancel recording countdown', 'Cancel recording countdown'],
  recording: ['tv-rec-active', 'Pause recording', 'Pause recording'],
  paused: ['tv-rec-paused', 'Resume recording', 'Resume recording'],
};

/** The button, made after the Play button when missing; null without a Play button. */
export function recButton(win) {
  const existing = byId(win, 'tvVezezoDoriRecBtn');
  if (existing) return existing;
  const play = byId(win, 'midiPreviewBtn');
  if (!play) return null;
  const btn = win.document.createElement('button');
  btn.id = 'tvVezezoDoriRecBtn';
  btn.type = 'button';
  btn.setAttribute('aria-label', 'Record');
  btn.title = 'Record';
  btn.innerHTML =
    '<span class="tv-rec-label"><span class="tv-rec-icon"><span class="tv-rec-dot"></span>' +
    '<span class="tv-rec-pause"><span class="tv-rec-pause-bar"></span><span class="tv-rec-pause-bar"></span></span></span></span>';
  if (play.parentElement) play.after(btn);
  else win.document.body.append(btn);
  return btn;
}

export function updateRecButtonUi(win) {
  const btn = recButton(win);
  if (!btn) return;
  if (!isHandEntryContext(win)) {
    btn.classList.remove('tv-show', ...STATES);
    return;
  }
  const { phase } = recState(win);
  const busy = playbackBusy(win);
  const [cls, label, title] = LOOK[phase] ?? [
    'tv-rec-idle',
    'Start recording',
    busy ? 'Stop playback before recording' : 'Start recording',
  ];
  const connected = instrumentConnected(win);
  const disabled = ((phase === 'idle' || phase === 'paused') && !connected) || (phase === 'idle' && busy);
  btn.classList.remove(...STATES);
  btn.classList.add('tv-show', cls);
  btn.classList.toggle('tv-rec-disabled', disabled);
  btn.setAttribute('aria-label', label);
  btn.title = title;
  btn.disabled = disabled;
  btn.setAttribute('aria-disabled', disabled ? 'true' : 'false');
}
