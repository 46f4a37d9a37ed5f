// The scales area's window-level names, bound once per page.
import { bindAll, bindState } from '../core/surface.js';
import { afterPaint, onDomReady, onWindowLoad } from '../core/startup.js';
import { attempt } from '../core/report.js';
import { setKeyChangeStep } from '../core/sax_key.js';
import { setScalesView } from '../core/scales_view.js';
import { applyScalesLibrary, installScalesLibrary, scaleLibrary } from './library.js';
import { practiceState } from './practice_state.js';
import { loadScaleByRelPath } from './scale_loader.js';
import { scalesInit } from './scales_page.js';
import { afterLoaded, exitPractice, onLoadStart, openForRel, setUpDialog } from './practice_dialog.js';

export function installScales(win, maps) {
  installScalesLibrary(win, maps);
  let state = null;
  bindState(win, '__tvScalePracticeState', {
    get: () => state,
    set: (value) => {
      state = value;
    },
  });
  practiceState(win);
  bindAll(win, {
    __tvLoadScaleByRelPath: (path, options) => loadScaleByRelPath(win, path, options),
    __tvScalePracticeOpenForRel: (path, anchor) => openForRel(win, path, anchor),
    __tvScalePracticeOnScaleLoadStart: () => onLoadStart(win),
    __tvScalePracticeAfterScaleLoaded: () => afterLoaded(win),
    __tvScalePracticeExit: () => exitPractice(win),
    __scalesInit: () => scalesInit(win),
  });
  setScalesView(win, {
    exitPractice: () => exitPractice(win),
    init: () => scalesInit(win),
    applyLibrary: (key) => applyScalesLibrary(win, key),
  });
  setKeyChangeStep(win, (key) => {
    applyScalesLibrary(win, key);
    if (win.__viewerMode === 'scales') attempt('scales page for the key', () => scalesInit(win));
  });
  onDomReady(win, () => setUpDialog(win), 'scale practice dialog');
  onWindowLoad(win, () => afterPaint(win).then(() => scaleLibrary(win)), 'scale library');
}
