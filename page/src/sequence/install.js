// The note sequence on the page: model and commit, tiles, highlight, the view's buttons, mode switch and drops, bound
// to their window-level names.
import { byId } from '../core/dom.js';
import { bindAll } from '../core/surface.js';
import { attempt } from '../core/report.js';
import { installSequenceModel } from './commit.js';
import { installHighlight } from './highlight.js';
import {
  drawSequence,
  drawSequenceSnapWindow,
  exitSequenceMode,
  repaintAtZoom,
  setCanvasSize,
  watchTheme,
} from './tiles.js';
import { drawOneAtTo, drawTileNow } from './tile_draw.js';
import { pulseKeysAtSeqIdx } from './pulse.js';
import { cleanupSequenceViewport } from './viewport.js';
import { drawingOver } from './paint.js';
import { regionsOfNote } from '../fingering/binding.js';
import {
  beginSeqModeSwitch,
  bindModeSwitch,
  getSeqChainMode,
  isPlayModeByUserRule,
  isSeqModeSwitching,
  setDockCollapsedForSeqMode,
  syncModeSwitchFromSelect,
  updatePlayModeFraming,
  updateSeqNoteLabelVisibility,
} from './mode.js';
import { applySequenceRenderFromTextarea, autoZoomForSequence, onShowSequence, parseSequence } from './view.js';
import { eraseSequence, onClearSequence } from './clear.js';
import { bindDrops } from './drops.js';
import { bindRelayout } from './relayout.js';
import { installSequenceStyle } from './style.js';
import { bindHandEntrySettings } from './hand_entry_settings.js';
import { setSequenceNavigation } from '../core/navigation.js';
import { setTilesView } from '../core/tiles_view.js';

export function installSequence(win) {
  installSequenceModel(win);
  installHighlight(win);
  Object.assign(win, {
    sequenceMode: false,
    __qb_sequenceMode: false,
    drawSequence: (items) => drawSequence(win, items),
    drawSequenceSnapWindow: (items, startIdx) => drawSequenceSnapWindow(win, items, startIdx),
    exitSequenceMode: () => exitSequenceMode(win),
    setCanvasSize: (w, h) => setCanvasSize(win, w, h),
    drawOneAtTo: (ctx, x, y, regions, note, idx) => drawOneAtTo(win, ctx, x, y, regions, note, idx),
    drawOneAt: (x, y, regions, note, idx) => {
      const ctx = win.document.getElementById('cv')?.getContext('2d');
      if (!ctx) return;
      drawingOver(win);
      drawOneAtTo(win, ctx, x, y, regions ?? regionsOfNote(note) ?? [], note, idx);
    },
    __tvCleanupSequenceViewport: () => cleanupSequenceViewport(win),
    pulseKeysAtSeqIdx: (idx, ms, noteKey) =>
      attempt('install: pulseKeysAtSeqIdx', () => pulseKeysAtSeqIdx(win, idx, ms, noteKey)),
    __tvDrawTileNow: (idx, x, y) => drawTileNow(win, idx, x, y),
  });
  setTilesView(win, {
    setCanvasSize: (w, h) => setCanvasSize(win, w, h),
    draw: (items) => drawSequence(win, items),
    drawSnapWindow: (items, startIdx) => drawSequenceSnapWindow(win, items, startIdx),
  });
  installSequenceStyle(win.document);
  installSequenceView(win);
  bindRelayout(win);
  win.document
    .getElementById('zoom')
    ?.addEventListener('input', () => attempt('tiles: repaintAtZoom', () => repaintAtZoom(win)));
  bindHandEntrySettings(win);
  watchTheme(win);
}

function installSequenceView(win) {
  Object.assign(win, {
    seqEmptyArmed: false,
    __tvSeqModeSwitchingUntil: 0,
    __tvSeqModeToggleRaf: 0,
    __tvSequenceClearReturnTarget: '',
  });
  bindAll(win, {
    applySequenceRenderFromTextarea: (opts) => applySequenceRenderFromTextarea(win, opts),
    __qbEraseSequenceImpl: () => eraseSequence(win),
    getSeqChainMode: () => getSeqChainMode(win),
    __syncModeSwitchFromSelect: () => syncModeSwitchFromSelect(win),
    __tvIsPlayModeByUserRule: () => isPlayModeByUserRule(win),
    updateSeqNoteLabelVisibility: () => updateSeqNoteLabelVisibility(win),
    __tvUpdatePlayModeScrollbarVisibility: () => updatePlayModeFraming(win),
    __tvIsSeqModeSwitching: () => isSeqModeSwitching(win),
    __tvBeginSeqModeSwitch: () => beginSeqModeSwitch(win),
    __tvSetDockCollapsedForSeqMode: (collapsed) => setDockCollapsedForSeqMode(win, collapsed),
    __tvSyncDockWithSeqMode: () => setDockCollapsedForSeqMode(win, getSeqChainMode(win) === 'snap'),
    parseSequence: (text) => parseSequence(win, text),
    autoZoomForSequence: () => autoZoomForSequence(win),
  });
  setSequenceNavigation(win, {
    erase: () => eraseSequence(win),
    exitMode: () => exitSequenceMode(win),
    updateFraming: () => updatePlayModeFraming(win),
    syncModeSwitch: () => syncModeSwitchFromSelect(win),
    updateNoteLabel: () => updateSeqNoteLabelVisibility(win),
  });
  byId(win, 'applySequence')?.addEventListener('click', () => onShowSequence(win));
  byId(win, 'eraseSequence')?.addEventListener('click', () => onClearSequence(win));
  bindModeSwitch(win);
  bindDrops(win);
}
