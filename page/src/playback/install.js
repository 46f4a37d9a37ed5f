// The player on the page: its record, tempo, stop, seek, scheduler and the transport helpers, bound to their
// window-level names.
import { bindAll } from '../core/surface.js';
import { fmtTime, fmtTimeMs, fmtTimeSmart, getMidiSpeed, refreshPlayPauseUI } from '../core/transport.js';
import { installPlayerState, setAppTempoBpm } from './player_state.js';
import { followFromTime, getPreferredSequenceFocusIdx, installSeek } from './seek.js';
import { applyLiveMix, installScheduler } from './scheduler.js';
import { givePlayerSteps } from '../core/player_steps.js';
import { installPlayerBar } from './player_bar.js';
import { installSeekDebug } from './seek_debug.js';
import {
  buildSeqItemsFromNotes,
  buildVirtualMidiFromSequence,
  resetTransportToStart,
  stopMidiPreview,
} from './stop.js';

export function installPlayback(win) {
  bindAll(win, {
    fmtTime,
    fmtTimeMs,
    fmtTimeSmart,
    getMidiSpeed: () => getMidiSpeed(win),
    refreshPlayPauseUI: () => refreshPlayPauseUI(win),
  });
  installPlayerState(win);
  Object.assign(win, {
    stopMidiPreview: () => stopMidiPreview(win),
    __tvLoopRestarting: false,
    __qbResetMidiTransportToStart: (opts) => resetTransportToStart(win, opts),
    buildSeqItemsFromNotes: (list) => buildSeqItemsFromNotes(win, list),
    buildVirtualMidiFromSequence: () => buildVirtualMidiFromSequence(win),
  });
  givePlayerSteps(win, {
    applyLiveMix: () => applyLiveMix(win),
    followFromTime: (sec) => followFromTime(win, sec),
    setTempo: (bpm) => setAppTempoBpm(win, bpm),
    focusIdx: () => getPreferredSequenceFocusIdx(win),
  });
  installSeek(win);
  installSeekDebug(win);
  installScheduler(win);
  installPlayerBar(win);
}
