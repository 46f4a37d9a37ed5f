// The Play/Pause button: a Pause ends the run at once and keeps the player's context and the paused position (the
// context is not suspended: a suspend can leave the web view's audio output stuck, so only a context idle for a few
// seconds is suspended, by the sound area); Play goes on from the position, moved or not, with a new run. From
// stopped it starts a run at the pending position, loop A or the slider. A pause and a resume raise
// `tv:player-pause` and `tv:player-resume` on the window.
import { rebuildSong } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { audioHeading } from '../sound/audio_quiet.js';
import { followFromTime, getCurrentPlayheadSec, showSeek } from './seek.js';
import { buildVirtualMidiFromSequence, pauseRun, restartRun } from './stop.js';
import { setStatus } from '../core/status.js';
import { refreshPlayPauseUI, transportPlaying } from '../core/transport.js';
import { recalcStartSecDense } from '../sequence/commit.js';
import { loopBoundsSec, updateLoopUI } from '../core/practice_steps.js';

/** The A-B loop's effective bounds when it is on with both points and B more than 0.02 s after A. */
export function loopBounds(win) {
  const l = win.loopState;
  if (!(l?.enabled && l.hasStart && l.hasEnd && l.end > l.start + 0.02)) return null;
  const b = loopBoundsSec(win, win.midiPreviewState?.durSec);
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

/** Pauses the run: the playhead is kept where the music is, and nothing more is handed over or sounds. */
function pause(win, st) {
  holdPosition(win, st);
  Object.assign(st, { isPaused: true, seekChangedWhilePaused: false });
  pauseRun(win);
  win.dispatchEvent(new win.Event('tv:player-pause'));
  setStatus(win, 'Pause');
  refreshPlayPauseUI(win);
}

/** Pauses the player when it plays (the Pause of another area than the button). */
export function pausePlayer(win) {
  if (transportPlaying(win)) pause(win, win.midiPreviewState);
}

/** Play while paused: a new run from the slider's position, the paused one or one moved meanwhile. */
async function resume(win, st) {
  if (win.loopState) win.loopState.lastJumpAt = 0;
  await restart(win, st);
  win.dispatchEvent(new win.Event('tv:player-resume'));
}

/** A new run from the slider's position, which goes on with the paused one (the metronome link lets it pass). */
async function restart(win, st) {
  st.isPaused = false;
  st.seekChangedWhilePaused = false;
  if (win.lastTrackIdx !== null && win.lastTrackIdx !== undefined) await restartRun(win, win.lastTrackIdx);
  else win.stopMidiPreview();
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
  updateLoopUI(win);
}

function freshStart(win) {
  const trackIdx = Number(byId(win, 'midiTrackSelect')?.value);
  const idx = Number.isFinite(trackIdx) ? trackIdx : 0;
  if (!win.midiData) {
    const song = buildVirtualMidiFromSequence(win);
    if (!song) return void setStatus(win, 'Import a MIDI file first.');
    rebuildSong(win, song, 'play');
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

/** Whether the player's run plays or is on its way to (a Play still waking its context counts). */
function playingOrStarting(win, st) {
  const ctx = st.ctx;
  return Boolean(ctx) && ctx.state !== 'closed' && st.isPaused !== true && audioHeading(win, ctx) === 'running';
}

export async function onPlayPause(win) {
  const st = win.midiPreviewState;
  try {
    if (playingOrStarting(win, st)) return pause(win, st);
    if (st.ctx && st.ctx.state !== 'closed') return await resume(win, st);
    return freshStart(win);
  } finally {
    refreshPlayPauseUI(win);
  }
}

export function bindPlayButton(win) {
  byId(win, 'midiPreviewBtn')?.addEventListener('click', () => onPlayPause(win));
}
