// The fingering chart on the page: its window-level names, all bound here, and its start-up.
import { attempt, attemptAsync } from '../core/report.js';
import { onDomReady, onWindowLoad } from '../core/startup.js';
import { byId } from '../core/dom.js';
import { bindAll, bindState } from '../core/surface.js';
import { refreshGridNoteLabel, renderNotesGrid } from '../core/notes_grid.js';
import { displayBaseline, setDisplayBaselineFromCurrent } from './baseline.js';
import { noteMap, noteMapRaw, rebuildNormalizedMap } from './binding.js';
import { updateBgLayer, watchLayerShown } from './bg_layer.js';
import { DATA, bgImg, idxToRegion, maskImgs, regions, reloadBackground, reloadMasks, setImageMaker } from './chart.js';
import { mountChartView } from './chart_view.js';
import { currentNoteKey, draw, loadSelectionFromNote, selected } from './key_highlight.js';
import { normalizeNoteKey } from './note_key.js';
import { applyCarnettoJsonObject, bindBindingFile, currentCarnettoJson } from './binding_file.js';
import { restoreBaselineOnPage } from './chart_sync.js';
import { bindEditor } from './editor.js';
import { bindInstrumentRow, buildTwoColumns } from './editor_layout.js';
import { watchMode } from './editor_mode.js';
import { showFileName } from './file_name_line.js';
import { bindInstrumentImport, handleInstrumentImportFiles } from './instrument_import.js';
import { applyInstrumentPayload, currentInstrumentPayload, importedBgObjectUrl } from './instrument_install.js';
import { startPresets } from './preset_card.js';
import { bindNoteColorMenu, noteTouchOverrides } from './note_color_menu.js';
import { bgIsColorful, getBgDrawImage, installPicturePostProcessing } from './picture.js';
import { PRESET_NOTE_TO_REGIONS, presetBindingCopy } from './preset_binding.js';
import { redrawCurrentView } from './redraw.js';
import { READY_STATUS, chartImagesSettled, waitImages } from './startup.js';
import { setStatus } from '../core/status.js';

function bindWindowNames(win) {
  const repaint = () => updateBgLayer(win);
  Object.assign(win, {
    normalizeNoteKey,
    currentNoteKey: () => currentNoteKey(win),
    rebuildNormalizedMap,
    __displayBaseline: displayBaseline,
    __setDisplayBaselineFromCurrent: setDisplayBaselineFromCurrent,
    __restoreDisplayBaseline: () => restoreBaselineOnPage(win),
    loadSelectionFromNote: (key) => loadSelectionFromNote(win, key),
    draw: () => draw(win),
    __updateBgLayer: repaint,
    __getBgDrawImage: () => getBgDrawImage(win),
    __redrawCurrentView: () => redrawCurrentView(win),
  });
  // The chart's shared state for scripts outside the page's modules; each read sees the current value.
  win.__tvFingering = Object.freeze({
    DATA,
    regions,
    idxToRegion,
    maskImgs,
    selected,
    PRESET_NOTE_TO_REGIONS,
    get bgImg() {
      return bgImg;
    },
    get noteMap() {
      return noteMap;
    },
    get noteMapRaw() {
      return noteMapRaw;
    },
    get bgIsColorful() {
      return bgIsColorful;
    },
    imagesSettled: chartImagesSettled,
  });
}

function bindEditorNames(win) {
  bindAll(win, {
    __tvGetCurrentCarnettoJson: () => currentCarnettoJson(),
    __tvApplyCarnettoJsonObject: (obj, label) => applyCarnettoJsonObject(win, obj, label),
    __tvHandleInstrumentImportFiles: (files) => handleInstrumentImportFiles(win, files),
    __tvGetCurrentInstrumentPresetPayload: () => currentInstrumentPayload(win),
    __tvApplyInstrumentPresetPayload: (inst, label) =>
      applyInstrumentPayload(win, inst, label, (name) =>
        showFileName(win, byId(win, 'importInstrumentName'), name, 'noFileChosen'),
      ),
  });
  bindState(win, '__importedBgObjectURL', { get: () => importedBgObjectUrl });
  bindState(win, 'noteMap', { get: () => noteMap });
  bindState(win, '__qb_noteTouchOverrides', { get: () => noteTouchOverrides });
}

/** The Instrument Setup window once the document is parsed: its card grid, its controls and its layout. */
function startEditor(win) {
  attempt('editor: buildTwoColumns', () => buildTwoColumns(win));
  attempt('editor: bindInstrumentRow', () => bindInstrumentRow(win));
  attempt('editor: bindEditor', () => bindEditor(win));
  attempt('editor: bindBindingFile', () => bindBindingFile(win));
  attempt('editor: watchMode', () => watchMode(win));
  attempt('editor: bindInstrumentImport', () => bindInstrumentImport(win));
  attempt('editor: bindNoteColorMenu', () => bindNoteColorMenu(win));
  win.setTimeout(() => attemptAsync('fingering presets start-up', () => startPresets(win)), 0);
}

/** Builds the chart on the page: names, elements, pictures, the built-in binding, then the first drawing. */
export function installFingering(win) {
  attempt('install: bindWindowNames', () => bindWindowNames(win));
  attempt('install: bindEditorNames', () => bindEditorNames(win));
  attempt('install: mountChartView', () => mountChartView(win.document));
  attempt('install: setImageMaker', () => {
    setImageMaker(() => new win.Image());
    installPicturePostProcessing(win, () => updateBgLayer(win));
  });
  // The chart's pictures are fetched once the page has loaded: the first screen shows none of them.
  onWindowLoad(win, () => {
    reloadBackground();
    reloadMasks();
  });
  attempt('install: updateBgLayer', () => updateBgLayer(win));
  attempt('install: watchLayerShown', () => watchLayerShown(win));
  attempt('install: rebuildNormalizedMap', () => rebuildNormalizedMap(presetBindingCopy()));
  renderNotesGrid(win);
  refreshGridNoteLabel(win);
  attempt('install: waitImages', () =>
    waitImages(win, () => {
      draw(win);
      setStatus(win, READY_STATUS);
    }),
  );
  onDomReady(win, () => startEditor(win), 'instrument setup start-up');
}
