// Window-level functions of the per-piece memory, the rewind of the navigation and the preparation of a piece change.
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { createPieceMemory } from './memory.js';

const EMPTY_LOOP = { enabled: false, start: 0, end: 0, hasStart: false, hasEnd: false, lastJumpAt: 0, startIdx: -1, endIdx: -1,
  hasStartIdx: false, hasEndIdx: false, startTicks: null, endTicks: null };

export function resetNavigationToStart(win, opts = {}) {
  attempt('memory_api: __tvPendingPlaybackNav', () => { win.__tvPendingPlaybackNav = null; win.userSeeking = false; });
  attempt('memory_api: offsetSec', () => Object.assign(win.midiPreviewState, { offsetSec: 0, startWall: 0, startCtxTime: 0, forceOffsetTicks: null, isPaused: false,
    seekChangedWhilePaused: false }));
  attempt('memory_api: assign', () => { if (!opts?.keepLoop && win.loopState) Object.assign(win.loopState, EMPTY_LOOP); });
  call(win, 'updateLoopUI');
  call(win, '__qbResetMidiTransportToStart', { behavior: 'auto' });
  attempt('memory_api: seqSelectedIndex', () => Object.assign(win, { seqSelectedIndex: 0, seqFollowPtr: 0, seqFollowActiveIdx: -1 }));
  call(win, 'seqSetFollowFromTime', 0);
  call(win, 'setSeekUI', 0, 0);
  attempt('memory_api: getElementById', () => { const box = win.document.getElementById('viewerBox'); if (box) box.scrollTop = 0; });
}

export function installPieceMemory(win) {
  const m = createPieceMemory(win);
  const prepare = (reason, opts = {}) => {
    attempt('memory_api: rememberTrack', () => m.rememberTrack());
    attempt('memory_api: rememberShift', () => m.rememberShift());
    attempt('memory_api: rememberMixer', () => m.rememberMixer());
    attempt('memory_api: getElementById', () => { const s = win.document.getElementById('midiOctShift'); if (s) s.value = '0'; });
    attempt('memory_api: __midiMixerState', () => { win.__midiMixerState = { viewerTrack: null, tracks: {} }; win.__tvMidiMixerRestoredFromStorage = false; });
    attempt('memory_api: resetNavigationToStart', () => resetNavigationToStart(win, opts));
  };
  Object.assign(win, {
    __tvBuildMidiPieceShiftKey: (ctx) => attempt('memory_api: keyOf', () => m.keyOf(ctx)) ?? '',
    __tvIsGeneratedMidiContext: (ctx) => attempt('memory_api: isGenerated', () => m.isGenerated(ctx)) === true,
    __tvRememberCurrentMidiOctShift: () => void attempt('memory_api: rememberShift', () => m.rememberShift()),
    __tvRestoreMidiOctShiftForContext: (ctx, opts) => void attempt('memory_api: restoreShift', () => m.restoreShift(ctx, opts ?? {})),
    __tvRememberCurrentMidiMixerState: () => attempt('memory_api: rememberMixer', () => m.rememberMixer()) === true,
    __tvRestoreMidiMixerStateForContext: (ctx, opts) => attempt('memory_api: restoreMixer', () => m.restoreMixer(ctx, opts ?? {})) === true,
    __tvApplySavedMidiMixerViewerTrack: (opts) => attempt('memory_api: applySavedViewer', () => m.applySavedViewer(opts ?? {})) === true,
    __tvRememberCurrentMidiTrackSelection: () => attempt('memory_api: rememberTrack', () => m.rememberTrack()) === true,
    __tvApplySavedMidiTrackSelectionForContext: (ctx, opts) => attempt('memory_api: applySavedTrack', () => m.applySavedTrack(ctx, opts ?? {})) === true,
    __tvPrepareForMidiPieceChange: (reason, opts) => prepare(reason, opts ?? {}),
    __tvResetMidiNavigationToStart: (opts) => resetNavigationToStart(win, opts ?? {}),
  });
}
