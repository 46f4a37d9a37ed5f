// The Play/Pause button: pause and resume suspend and resume the player's context (through the quiet steps of
// sound/audio_quiet.js, which hold the hand-over of notes meanwhile); a position moved while paused
// starts a new run; from stopped it starts a run at the pending position, loop A or the slider. A pause and a
// resume raise `tv:player-pause` and `tv:player-resume` on the window.
import { setSong } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { audioHeading, audioStuck, resumeAudio, suspendAudio } from '../sound/audio_quiet.js';
import { call } from '../core/surface.js';
import { followFromTime, getCurrentPlayheadSec, showSeek } from './seek.js';
import { buildVirtualMidiFromSequence } from './stop.js';
import { setStatus } from '../core/status.js';
import { refreshPlayPauseUI } from '../core/transport.js';
import { recalcStartSecDense } from '../sequence/commit.js';

/** The A-B loop's effective bounds when it is on with both points and B more than 0.02 s after A. */
export function loopBounds(win) {
  const l = win.loopState;
  if (!(l?.enabled && l.hasStart && l.hasEnd && l.end > l.start + 0.02)) return null;
  const b = call(win, '__loopGetBoundsSec', win.midiPreviewState?.durSec);
  return b ? { start: b.startSec, end: b.endSec } : { start: l.start, end: l.end };
}

/** The playhead shown and kept as the paused position. */
function holdPosition(win, st) {
  const cur = getCurrentPlayheadSec(win);
  const seek = byId(win, 'midiSeek');
  if (seek) seek.value = String(cur);
  showSeek(win, cur, st.durSec);
  Object.assign(st, { offsetSec: cur, startCtxTime: st.ctx.currentTime });
  if (win.sequenceMode) followFromTime(win, cur);
}

async function pause(win, st) {
  const ctx = st.ctx;
  holdPosition(win, st);
  Object.assign(st, { isPaused: true, seekChangedWhilePaused: false });
  await suspendAudio(win, ctx);
  // The run's notes follow the audio clock, which moved on until the suspend: the paused position is where it stopped.
  // A position the user moved meanwhile stays.
  if (st.ctx === ctx && st.isPaused && !st.seekChangedWhilePaused && ctx.state === 'suspended') holdPosition(win, st);
  win.dispatchEvent(new win.Event('tv:player-pause'));
  setStatus(win, 'Pause');
}

async function resume(win, st) {
  st.offsetSec = Math.max(0, Number(byId(win, 'midiSeek')?.value) || 0);
  if (win.sequenceMode) followFromTime(win, st.offsetSec);
  if (win.loopState) win.loopState.lastJumpAt = 0;
  // The playhead counts from the clock where the music stopped, which the music goes on from (a pause still under
  // way set it already, and sets it again if its suspend comes to pass).
  if (st.ctx.state === 'suspended') st.startCtxTime = st.ctx.currentTime;
  await resumeAudio(win, st.ctx);
  st.isPaused = false;
  // A context stuck at this resume plays nothing: the run starts again from the position on a new context.
  if (audioStuck(win, st.ctx)) return restart(win, st);
  win.dispatchEvent(new win.Event('tv:player-resume'));
  setStatus(win, 'Lecture');
}

/** A new run from the slider's position (a position moved while paused, or a context stuck at the resume). */
async function restart(win, st) {
  st.isPaused = false;
  st.seekChangedWhilePaused = false;
  win.stopMidiPreview();
  if (win.lastTrackIdx !== null && win.lastTrackIdx !== undefined) await win.previewTrack(win.lastTrackIdx);
  setStatus(win, 'Lecture');
}

function applyPendingTempo(win) {
  const ticks = win.__tempoPendingTicks;
  if (win.__tempoPending && Number.isFinite(ticks)) {
    const sec = win.midiTicksToSeconds(ticks);
    const seek = byId(win, 'midiSeek');
    if (seek) seek.value = String(sec);
    showSeek(win, sec, win.midiPreviewState.durSec);
  }
  win.__tempoPending = false;
  win.__tempoPendingTicks = null;
}

/** The loop's points again from their ticks and the onsets at the tempo now in force: a loop stays on its notes. */
function loopToTempo(win) {
  const l = win.loopState;
  if (!l || !win.midiData) return;
  if (win.sequenceMode && win.__seqTempoDirty) {
    attempt('onsets at the new tempo', () => recalcStartSecDense(win));
    win.__seqTempoDirty = false;
  }
  if (l.hasStart && Number.isFinite(l.startTicks)) l.start = win.midiTicksToSeconds(l.startTicks);
  if (l.hasEnd && Number.isFinite(l.endTicks)) l.end = win.midiTicksToSeconds(l.endTicks);
  call(win, 'updateLoopUI');
}

function freshStart(win) {
  const trackIdx = Number(byId(win, 'midiTrackSelect')?.value);
  const idx = Number.isFinite(trackIdx) ? trackIdx : 0;
  if (!win.midiData) {
    const song = buildVirtualMidiFromSequence(win);
    if (!song) return void setStatus(win, 'Import a MIDI file first.');
    setSong(win, song, 'play');
  }
  applyPendingTempo(win);
  loopToTempo(win);
  const nav = win.__qbConsumePendingPlaybackNav(idx);
  const loop = loopBounds(win);
  if (!nav && loop) {
    const seek = byId(win, 'midiSeek');
    if (seek) seek.value = String(loop.start);
    // The slider may not reach A yet (its range follows the first run): the start is given in ticks too.
    if (win.midiData) win.midiPreviewState.forceOffsetTicks = win.midiSecondsToTicks(loop.start);
  }
  win.previewTrack(idx);
}

export async function onPlayPause(win) {
  const st = win.midiPreviewState;
  // A pause or resume still under way counts as done: a second click turns it back.
  const state = audioHeading(win, st.ctx);
  try {
    if (state === 'running') return await pause(win, st);
    if (state === 'suspended' && st.seekChangedWhilePaused) return await restart(win, st);
    if (state === 'suspended') return await resume(win, st);
    return freshStart(win);
  } finally {
    refreshPlayPauseUI(win);
  }
}

export function bindPlayButton(win) {
  byId(win, 'midiPreviewBtn')?.addEventListener('click', () => onPlayPause(win));
}
