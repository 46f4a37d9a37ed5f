// The practice tools bound to their window-level names: the A-B loop and its controls.
import { bindAll } from '../core/surface.js';
import { byId } from '../core/dom.js';
import { onDomReady } from '../core/startup.js';
import { disableLoopAndClearSelection, enableLoopWholeScale, getBoundsSec, loopJumpToStartIfNeeded, newLoopState,
  setEndPoint, setLoopFromSelection, setStartPoint, toggleLoop } from './loop.js';
import { mountBanner, updateLoopUI } from './loop_ui.js';
import { bindLoopPopover } from './loop_popover.js';
import { installPracticeStyle } from './style.js';
import { arrangePlayerBar } from './bar_arrangement.js';

function installLoop(win) {
  Object.assign(win, { loopState: newLoopState(), __loopJustJumpPerf: 0, __loopJustJumpSec: 0, __tvLoopRestarting: false });
  bindAll(win, {
    loopJumpToStartIfNeeded: (cur, dur) => loopJumpToStartIfNeeded(win, cur, dur),
    __loopGetBoundsSec: (dur) => getBoundsSec(win, dur),
    updateLoopUI: () => updateLoopUI(win),
    __disableLoopAndClearSelection: () => disableLoopAndClearSelection(win),
    __tvDisableLoopAndClearSelection: () => {
      disableLoopAndClearSelection(win);
      updateLoopUI(win);
      return true;
    },
    __tvEnableLoopWholeScale: () => enableLoopWholeScale(win),
    __tvSetLoopFromSelection: (indices) => setLoopFromSelection(win, indices),
  });
  mountBanner(win);
  onDomReady(win, () => {
    arrangePlayerBar(win);
    byId(win, 'loopSetStartBtn')?.addEventListener('click', () => setStartPoint(win));
    byId(win, 'loopSetEndBtn')?.addEventListener('click', () => setEndPoint(win));
    byId(win, 'loopToggleBtn')?.addEventListener('click', () => toggleLoop(win));
    bindLoopPopover(win);
    updateLoopUI(win);
  }, 'loop controls');
}

export function installPractice(win) {
  installPracticeStyle(win.document);
  installLoop(win);
}
