// The sequence view's window-level names, buttons, mode switch and drops.
import { byId } from '../core/dom.js';
import { bindModeSwitch, getSeqChainMode, isPlayModeByUserRule, setDockCollapsedForSeqMode,
  syncModeSwitchFromSelect, updatePlayModeFraming, updateSeqNoteLabelVisibility } from './mode.js';
import { applySequenceRenderFromTextarea, autoZoomForSequence, dropNoteOnViewer, onShowSequence, parseSequence } from './view.js';
import { eraseSequence, onClearSequence } from './clear.js';

function bindDrops(win) {
  const text = byId(win, 'noteSequence');
  const accept = (ev) => ev.preventDefault();
  text?.addEventListener('dragenter', accept);
  text?.addEventListener('dragover', accept);
  text?.addEventListener('drop', (ev) => {
    ev.preventDefault();
    const dropped = String(ev.dataTransfer?.getData('text/plain') ?? '').trim();
    if (dropped) text.value = `${text.value.trim()} ${dropped}`.trim();
  });
  const wrap = byId(win, 'canvasWrap');
  const acceptCopy = (ev) => {
    if (!win.sequenceMode) return;
    ev.preventDefault();
    if (ev.dataTransfer) ev.dataTransfer.dropEffect = 'copy';
  };
  wrap?.addEventListener('dragenter', acceptCopy);
  wrap?.addEventListener('dragover', acceptCopy);
  wrap?.addEventListener('drop', (ev) => {
    if (!win.sequenceMode) return;
    ev.preventDefault();
    dropNoteOnViewer(win, ev.dataTransfer?.getData('text/plain'));
  });
}

export function installSequenceView(win) {
  Object.assign(win, {
    seqEmptyArmed: false, __tvSeqModeSwitchingUntil: 0, __tvSeqModeToggleRaf: 0, __tvSequenceClearReturnTarget: '',
    applySequenceRenderFromTextarea: (opts) => applySequenceRenderFromTextarea(win, opts),
    __qbEraseSequenceImpl: () => eraseSequence(win),
    getSeqChainMode: () => getSeqChainMode(win),
    __syncModeSwitchFromSelect: () => syncModeSwitchFromSelect(win),
    __tvIsPlayModeByUserRule: () => isPlayModeByUserRule(win),
    updateSeqNoteLabelVisibility: () => updateSeqNoteLabelVisibility(win),
    __tvUpdatePlayModeScrollbarVisibility: () => updatePlayModeFraming(win),
    __tvIsSeqModeSwitching: () => Date.now() < (win.__tvSeqModeSwitchingUntil || 0),
    __tvBeginSeqModeSwitch: () => { win.__tvSeqModeSwitchingUntil = Date.now() + 260; },
    __tvSetDockCollapsedForSeqMode: (collapsed) => setDockCollapsedForSeqMode(win, collapsed),
    __tvSyncDockWithSeqMode: () => setDockCollapsedForSeqMode(win, getSeqChainMode(win) === 'snap'),
    parseSequence: (text) => parseSequence(win, text),
    autoZoomForSequence: () => autoZoomForSequence(win),
  });
  byId(win, 'applySequence')?.addEventListener('click', () => onShowSequence(win));
  byId(win, 'eraseSequence')?.addEventListener('click', () => onClearSequence(win));
  bindModeSwitch(win);
  bindDrops(win);
}
