// REC and the transport stay apart: Play, back to start and Clear end a recording first (Play then does not start),
// and the Show button refreshes REC. Bound in the capture phase so that they run before the buttons' own handlers.
import { byId } from '../core/dom.js';
import { call } from '../core/surface.js';
import { isHandEntryContext } from './context.js';
import { ACTIVE_PHASES, hardReset, recState } from './rec_state.js';
import { updateRecButtonUi } from './rec_button.js';
import { followFromTime } from '../playback/seek.js';
import { setStatus } from '../core/status.js';
import { getSeqChainMode } from '../sequence/mode.js';
import { drawSequenceSnapWindow } from '../sequence/tiles.js';
import { resetTransportToStart } from '../playback/stop.js';
import { refreshPlayPauseUI } from '../core/transport.js';

const recording = (win) => ACTIVE_PHASES.has(recState(win).phase);

/** Stops playback and puts the transport, the follow state and the highlight back on the first tile. */
export function transportToStart(win) {
  call(win, 'stopMidiPreview');
  resetTransportToStart(win, { behavior: 'smooth' });
  if (isHandEntryContext(win)) {
    const seek = byId(win, 'midiSeek');
    if (seek) seek.value = '0';
    if (win.midiPreviewState) {
      Object.assign(win.midiPreviewState, {
        offsetSec: 0,
        forceOffsetTicks: 0,
        startWall: 0,
        startCtxTime: 0,
        isPaused: false,
        seekChangedWhilePaused: false,
      });
    }
    Object.assign(win, {
      seqFollowPtr: 0,
      seqFollowActiveIdx: -1,
      seqFollowLastTime: 0,
      __tvVezezoDoriLiveFocusIdx: 0,
    });
    followFromTime(win, 0);
    const items = win.lastSeqItems;
    if (Array.isArray(items) && items.length) {
      if (getSeqChainMode(win) === 'snap') drawSequenceSnapWindow(win, items, 0);
      call(win, 'showSeqHighlightForIdx', 0);
    }
  }
  refreshPlayPauseUI(win);
}

const GUARDS = {
  midiPreviewBtn: (win, ev) => {
    if (!isHandEntryContext(win) || !recording(win)) return;
    ev.preventDefault();
    ev.stopImmediatePropagation();
    hardReset(win, 'play-stop-rec');
    transportToStart(win);
    setStatus(win, 'REC stoppé. Retour au début. Appuie sur Play pour lancer la lecture.');
    updateRecButtonUi(win);
  },
  midiRestartBtn: (win) => {
    if (recording(win)) hardReset(win, 'restart');
    if (isHandEntryContext(win)) transportToStart(win);
  },
  eraseSequence: (win) => {
    if (recording(win)) hardReset(win, 'erase');
  },
  applySequence: (win) => updateRecButtonUi(win),
};

/** Binds the guard of each button once (a button made later gets its guard at the next watch tick). */
export function bindTransportGuards(win) {
  for (const [id, guard] of Object.entries(GUARDS)) {
    const el = byId(win, id);
    if (!el || el.__tvRecGuard) continue;
    el.__tvRecGuard = true;
    el.addEventListener('click', (ev) => guard(win, ev), true);
  }
}
