// Page-wide audio guards: a silent warm-up of the output at the first interaction, release of a held preview
// wherever the pointer is let go, and audio-stack failures treated as handled.
import { audioOutlet } from '../core/audio_outlet.js';
import { stopNotePreviewHold } from './parts.js';

const FIRST_EVENTS = ['pointerdown', 'mousedown', 'touchstart', 'keydown'];
const RELEASE_EVENTS = ['pointerup', 'pointercancel', 'mouseup', 'touchend', 'touchcancel'];
const AUDIO_WORDS = [
  'audiocontext',
  'audio worklet',
  'audioworklet',
  'webaudio',
  'soundfont',
  'fluidsynth',
  'jssynth',
  'suspended',
  'interrupted',
];

export function isAudioFailureText(text) {
  const t = String(text ?? '').toLowerCase();
  return AUDIO_WORDS.some((w) => t.includes(w));
}

function warmOutput(win, clock) {
  const Ctor = win.AudioContext ?? win.webkitAudioContext;
  if (!Ctor) return;
  const ctx = new Ctor();
  const gain = ctx.createGain();
  gain.gain.value = 0;
  gain.connect(audioOutlet(ctx));
  const osc = ctx.createOscillator();
  osc.frequency.value = 440;
  osc.connect(gain);
  osc.start();
  clock.setTimeout(() => {
    try {
      osc.stop();
      ctx.close();
    } catch {
      // the warm-up context may already be gone
    }
  }, 30);
}

function rejectionText(reason) {
  return reason?.message || reason?.name || String(reason);
}

/** Installs the guards on the window; answers a function that removes them. */
export function installAudioCare(win, clock = win) {
  const opts = { capture: true };
  // The press itself goes on to the page: consuming it lost the first key typed or the first click of every start.
  const onFirst = () => {
    if (win.document?.readyState !== 'complete') return;
    for (const type of FIRST_EVENTS) win.removeEventListener(type, onFirst, opts);
    try {
      warmOutput(win, clock);
    } catch {
      // no warm-up where no context can be made; the listeners are gone all the same
    }
  };
  const onRelease = () => stopNotePreviewHold(win);
  const onRejection = (event) => {
    if (isAudioFailureText(rejectionText(event.reason))) event.preventDefault();
  };
  const onError = (event) => {
    if (isAudioFailureText(event.message || event.error?.message)) event.preventDefault();
  };
  for (const type of FIRST_EVENTS) win.addEventListener(type, onFirst, opts);
  for (const type of RELEASE_EVENTS) win.addEventListener(type, onRelease, opts);
  win.addEventListener('unhandledrejection', onRejection);
  win.addEventListener('error', onError, opts);
  return () => {
    for (const type of FIRST_EVENTS) win.removeEventListener(type, onFirst, opts);
    for (const type of RELEASE_EVENTS) win.removeEventListener(type, onRelease, opts);
    win.removeEventListener('unhandledrejection', onRejection);
    win.removeEventListener('error', onError, opts);
  };
}
