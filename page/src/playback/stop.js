// The stop of a playback run and the return of the transport to the start; the virtual song of a shown sequence
// is the sequence area's.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { touchAudio, touchPausedAudio } from '../sound/audio_idle.js';
import { suspendAudio } from '../sound/audio_quiet.js';
import { buildSeqItemsFromNotes, buildVirtualMidiFromSequence } from '../sequence/typed_items.js';
import { viewerBox } from '../sequence/viewport.js';
import { sfStopAll } from '../sound/parts.js';
import { sfzStopAll } from '../sfz/parts.js';
import { hidePrehitCue, recolorLaserParticles } from '../core/practice_steps.js';
import { isHandEntryContext } from '../core/hand_entry.js';
import { muteEcho } from './chain.js';
import { followFromTime, showSeek } from './seek.js';
import { refreshPlayPauseUI } from '../core/transport.js';

export { buildSeqItemsFromNotes, buildVirtualMidiFromSequence };

const FADE_SEC = 0.03;
const OTHER_CONTEXT_SUSPEND_MS = 60;

function cancelRunTimers(win, st) {
  if (st.raf) attempt('stop: cancelAnimationFrame', () => win.cancelAnimationFrame(st.raf));
  if (st.timer) attempt('stop: clearTimeout', () => win.clearTimeout(st.timer));
  if (st.scheduler) attempt('stop: clearInterval', () => win.clearInterval(st.scheduler));
  st.raf = null;
  st.timer = null;
  st.scheduler = null;
}

function fadeMaster(st) {
  const { ctx, gain } = st;
  if (!ctx || !gain) return;
  const t = ctx.currentTime;
  gain.gain.cancelScheduledValues(t);
  gain.gain.setValueAtTime(gain.gain.value, t);
  gain.gain.linearRampToValueAtTime(0, t + FADE_SEC);
  if (st._chainCtx === ctx) muteEcho(st, t, FADE_SEC);
}

function endNodes(st) {
  const nodes = st.nodes.splice(0);
  for (const entry of nodes) {
    attempt('stop: stop', () => entry.osc.stop());
    attempt('stop: cleanup', () => entry.cleanup?.());
    attempt('stop: disconnect', () => entry.osc.disconnect());
  }
}

function releaseContext(win, st) {
  if (win.__tvLoopRestarting) return;
  const ctx = st.ctx;
  st.ctx = null;
  // The echo and the releases ring out before the shared context may go quiet.
  touchAudio(win, ctx);
  if (!ctx || ctx === win.notePreviewState?.ctx) return;
  // A start right after the stop may have taken this context again: it is then left running.
  win.setTimeout(() => {
    if (ctx.state === 'running' && win.midiPreviewState.ctx !== ctx) suspendAudio(win, ctx);
  }, OTHER_CONTEXT_SUSPEND_MS);
}

function emptyParticles(win) {
  for (const sel of ['#seqHighlight .noteFillWrap .laserParticles', '#seqHighlight .noteFillWrap .burnParticles']) {
    attempt('stop: forEach', () =>
      win.document.querySelectorAll(sel).forEach((el) => {
        el.innerHTML = '';
      }),
    );
  }
  recolorLaserParticles(win);
}

/** Silences the current run at once and ends its hand-over, frames and timers. */
function endRun(win, st) {
  attempt('stop: __tvBumpMidiPlayGen', () => win.__tvBumpMidiPlayGen());
  hidePrehitCue(win);
  call(win, '__qbKillEchoTails', 'stopMidiPreview');
  attempt('__sfStopAll', () => sfStopAll(win));
  attempt('stop: sampled notes', () => sfzStopAll(win));
  attempt('stop: cancelRunTimers', () => cancelRunTimers(win, st));
  attempt('stop: fadeMaster', () => fadeMaster(st));
  attempt('stop: endNodes', () => endNodes(st));
}

/** Ends the current run; the position, duration, pause flags and player chain are kept. */
export function stopMidiPreview(win) {
  const st = win.midiPreviewState;
  endRun(win, st);
  attempt('stop: releaseContext', () => releaseContext(win, st));
  attempt('stop: emptyParticles', () => emptyParticles(win));
  refreshPlayPauseUI(win);
}

/**
 * A stop and a new start that continue playback (a loop's jump, a resume): the stop keeps the player's context and
 * the metronome link lets it pass. The flag covers only the synchronous part of the start, so a user's stop during
 * its waits is a real stop.
 */
export function restartRun(win, track) {
  win.__tvLoopRestarting = true;
  try {
    call(win, 'stopMidiPreview');
    return call(win, 'previewTrack', track);
  } finally {
    win.__tvLoopRestarting = false;
  }
}

/**
 * A Pause: the run ends as at a stop, but the player keeps its context (running: the sound area suspends it once it
 * has been paused for a while) for the next Play to go on from the paused position.
 */
export function pauseRun(win) {
  const st = win.midiPreviewState;
  endRun(win, st);
  touchPausedAudio(win, st.ctx);
  attempt('stop: emptyParticles', () => emptyParticles(win));
}

function scrollViewerTop(win, behavior) {
  const box = viewerBox(win);
  if (!box) return;
  if (typeof box.scrollTo === 'function') box.scrollTo({ top: 0, behavior });
  else box.scrollTop = 0;
}

/** Puts the transport back to 0 without starting; `behavior` "smooth" scrolls the viewer smoothly. */
export function resetTransportToStart(win, opts = {}) {
  const st = win.midiPreviewState;
  const behavior = opts?.behavior === 'smooth' ? 'smooth' : 'auto';
  const dur = st.durSec > 0 ? st.durSec : 0;
  Object.assign(st, {
    offsetSec: 0,
    startCtxTime: 0,
    forceOffsetTicks: null,
    isPaused: false,
    seekChangedWhilePaused: false,
  });
  win.__tvPendingPlaybackNav = null;
  attempt('stop: midiSeek', () => {
    const seek = byId(win, 'midiSeek');
    if (seek) seek.value = '0';
  });
  showSeek(win, 0, dur);
  followFromTime(win, 0);
  if (win.sequenceMode) {
    win.seqSelectedIndex = 0;
    win.seqFollowPtr = 0;
    win.seqFollowActiveIdx = -1;
    if (isHandEntryContext(win)) win.__tvVezezoDoriLiveFocusIdx = 0;
    call(win, 'showSeqHighlightForIdx', 0);
  }
  attempt('stop: scrollViewerTop', () => scrollViewerTop(win, behavior));
  refreshPlayPauseUI(win);
}
