// Window-level functions of the per-piece memory, the rewind of the navigation and the preparation of a piece change.
import { createPieceMemory } from './memory.js';
import { callWindow as call, quietly as step } from '../boot/startup.js';

const EMPTY_LOOP = { enabled: false, start: 0, end: 0, hasStart: false, hasEnd: false, lastJumpAt: 0, startIdx: -1, endIdx: -1,
  hasStartIdx: false, hasEndIdx: false, startTicks: null, endTicks: null };

export function resetNavigationToStart(win, opts = {}) {
  step(() => { win.__tvPendingPlaybackNav = null; win.userSeeking = false; });
  step(() => Object.assign(win.midiPreviewState, { offsetSec: 0, startWall: 0, startCtxTime: 0, forceOffsetTicks: null, isPaused: false,
    seekChangedWhilePaused: false }));
  step(() => { if (!opts?.keepLoop && win.loopState) Object.assign(win.loopState, EMPTY_LOOP); });
  call(win, 'updateLoopUI');
  call(win, '__qbResetMidiTransportToStart', { behavior: 'auto' });
  step(() => Object.assign(win, { seqSelectedIndex: 0, seqFollowPtr: 0, seqFollowActiveIdx: -1 }));
  call(win, 'seqSetFollowFromTime', 0);
  call(win, 'setSeekUI', 0, 0);
  step(() => { const box = win.document.getElementById('viewerBox'); if (box) box.scrollTop = 0; });
}

export function installPieceMemory(win) {
  const m = createPieceMemory(win);
  const prepare = (reason, opts = {}) => {
    step(() => m.rememberTrack());
    step(() => m.rememberShift());
    step(() => m.rememberMixer());
    step(() => { const s = win.document.getElementById('midiOctShift'); if (s) s.value = '0'; });
    step(() => { win.__midiMixerState = { viewerTrack: null, tracks: {} }; win.__tvMidiMixerRestoredFromStorage = false; });
    step(() => resetNavigationToStart(win, opts));
  };
  Object.assign(win, {
    __tvBuildMidiPieceShiftKey: (ctx) => step(() => m.keyOf(ctx)) ?? '',
    __tvIsGeneratedMidiContext: (ctx) => step(() => m.isGenerated(ctx)) === true,
    __tvRememberCurrentMidiOctShift: () => void step(() => m.rememberShift()),
    __tvRestoreMidiOctShiftForContext: (ctx, opts) => void step(() => m.restoreShift(ctx, opts ?? {})),
    __tvRememberCurrentMidiMixerState: () => step(() => m.rememberMixer()) === true,
    __tvRestoreMidiMixerStateForContext: (ctx, opts) => step(() => m.restoreMixer(ctx, opts ?? {})) === true,
    __tvApplySavedMidiMixerViewerTrack: (opts) => step(() => m.applySavedViewer(opts ?? {})) === true,
    __tvRememberCurrentMidiTrackSelection: () => step(() => m.rememberTrack()) === true,
    __tvApplySavedMidiTrackSelectionForContext: (ctx, opts) => step(() => m.applySavedTrack(ctx, opts ?? {})) === true,
    __tvPrepareForMidiPieceChange: (reason, opts) => prepare(reason, opts ?? {}),
    __tvResetMidiNavigationToStart: (opts) => resetNavigationToStart(win, opts ?? {}),
  });
}
