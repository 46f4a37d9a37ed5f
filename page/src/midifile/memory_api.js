// Window-level functions of the per-piece memory, the rewind of the navigation and the preparation of a piece change.
import { attempt } from '../core/report.js';
import { giveTrackMemory } from '../core/midi_tracks.js';
import { createPieceMemory } from './memory.js';
import { followFromTime, showSeek } from '../playback/seek.js';
import { resetTransportToStart } from '../playback/stop.js';
import { updateLoopUI } from '../practice/loop_ui.js';

const EMPTY_LOOP = {
  enabled: false,
  start: 0,
  end: 0,
  hasStart: false,
  hasEnd: false,
  lastJumpAt: 0,
  startIdx: -1,
  endIdx: -1,
  hasStartIdx: false,
  hasEndIdx: false,
  startTicks: null,
  endTicks: null,
};

export function resetNavigationToStart(win, opts = {}) {
  attempt('memory_api: __tvPendingPlaybackNav', () => {
    win.__tvPendingPlaybackNav = null;
    win.userSeeking = false;
  });
  attempt('memory_api: offsetSec', () =>
    Object.assign(win.midiPreviewState, {
      offsetSec: 0,
      startWall: 0,
      startCtxTime: 0,
      forceOffsetTicks: null,
      isPaused: false,
      seekChangedWhilePaused: false,
    }),
  );
  attempt('memory_api: assign', () => {
    if (!opts?.keepLoop && win.loopState) Object.assign(win.loopState, EMPTY_LOOP);
  });
  updateLoopUI(win);
  resetTransportToStart(win, { behavior: 'auto' });
  attempt('memory_api: seqSelectedIndex', () =>
    Object.assign(win, { seqSelectedIndex: 0, seqFollowPtr: 0, seqFollowActiveIdx: -1 }),
  );
  followFromTime(win, 0);
  showSeek(win, 0, 0);
  attempt('memory_api: getElementById', () => {
    const box = win.document.getElementById('viewerBox');
    if (box) box.scrollTop = 0;
  });
}

const memories = new WeakMap();

/** The per-piece memory of the window, made once. */
function memoryOf(win) {
  let m = memories.get(win);
  if (!m) memories.set(win, (m = createPieceMemory(win)));
  return m;
}

/** Before another piece comes in: the track, transpose and mixer of this one remembered, the navigation at 0. */
export function prepareForPieceChange(win, reason, opts = {}) {
  const m = memoryOf(win);
  attempt('memory_api: rememberTrack', () => m.rememberTrack());
  attempt('memory_api: rememberShift', () => m.rememberShift());
  attempt('memory_api: rememberMixer', () => m.rememberMixer());
  attempt('memory_api: getElementById', () => {
    const s = win.document.getElementById('midiOctShift');
    if (s) s.value = '0';
  });
  attempt('memory_api: __midiMixerState', () => {
    win.__midiMixerState = { viewerTrack: null, tracks: {} };
    win.__tvMidiMixerRestoredFromStorage = false;
  });
  attempt('memory_api: resetNavigationToStart', () => resetNavigationToStart(win, opts));
}

export const rememberShift = (win) => void attempt('memory_api: rememberShift', () => memoryOf(win).rememberShift());
export const restoreShiftFor = (win, ctx, opts) =>
  void attempt('memory_api: restoreShift', () => memoryOf(win).restoreShift(ctx, opts ?? {}));
export const restoreMixerFor = (win, ctx, opts) =>
  attempt('memory_api: restoreMixer', () => memoryOf(win).restoreMixer(ctx, opts ?? {})) === true;
export const applySavedViewerTrack = (win, opts) =>
  attempt('memory_api: applySavedViewer', () => memoryOf(win).applySavedViewer(opts ?? {})) === true;
export const rememberTrackSelection = (win) =>
  attempt('memory_api: rememberTrack', () => memoryOf(win).rememberTrack()) === true;
export const isGeneratedContext = (win, ctx) =>
  attempt('memory_api: isGenerated', () => memoryOf(win).isGenerated(ctx)) === true;
export const applySavedTrackFor = (win, ctx, opts) =>
  attempt('memory_api: applySavedTrack', () => memoryOf(win).applySavedTrack(ctx, opts ?? {})) === true;

export function installPieceMemory(win) {
  const m = memoryOf(win);
  const rememberMixer = () => attempt('memory_api: rememberMixer', () => m.rememberMixer()) === true;
  giveTrackMemory(win, { rememberMixer, rememberTrackSelection: () => rememberTrackSelection(win) });
  Object.assign(win, {
    __tvBuildMidiPieceShiftKey: (ctx) => attempt('memory_api: keyOf', () => m.keyOf(ctx)) ?? '',
    __tvIsGeneratedMidiContext: (ctx) => isGeneratedContext(win, ctx),
    __tvRememberCurrentMidiOctShift: () => rememberShift(win),
    __tvRestoreMidiOctShiftForContext: (ctx, opts) => restoreShiftFor(win, ctx, opts),
    __tvRememberCurrentMidiMixerState: rememberMixer,
    __tvRestoreMidiMixerStateForContext: (ctx, opts) => restoreMixerFor(win, ctx, opts),
    __tvApplySavedMidiMixerViewerTrack: (opts) => applySavedViewerTrack(win, opts),
    __tvRememberCurrentMidiTrackSelection: () => rememberTrackSelection(win),
    __tvApplySavedMidiTrackSelectionForContext: (ctx, opts) => applySavedTrackFor(win, ctx, opts),
    __tvPrepareForMidiPieceChange: (reason, opts) => prepareForPieceChange(win, reason, opts ?? {}),
    __tvResetMidiNavigationToStart: (opts) => resetNavigationToStart(win, opts ?? {}),
  });
}
