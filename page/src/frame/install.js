// The program's frame bound to its window-level names: the viewer header, the Settings window, the top bar, the
// dock manager with its presets, and the left panel's collapse.
import { byId } from '../core/dom.js';
import { onDomReady } from '../core/startup.js';
import { attempt } from '../core/report.js';
import { bind, bindAll } from '../core/surface.js';
import { startHeaderWatcher, updateViewerHeader } from './header.js';
import { bindSettingsWindow } from './settings_window.js';
import { showStoredKey, bindSaxLink } from './sax_link.js';
import { applySwitch, bindDebugReveal, bindSwitches, bindUserDataRow, switchOn } from './settings_rows.js';
import { bindTopBar } from './top_bar.js';
import {
  closeCarnettoPopup,
  dockHover,
  dockModalIfNeeded,
  openCarnettoPopup,
  raiseModal,
  undockModal,
  zone,
} from './dock.js';
import { bindSettingsDrag, initModalDrag } from './dock_drag.js';
import { applyDockPreset } from './dock_presets.js';
import { bindSetupWindow, bindScrollSmoothing } from './dock_startup.js';
import { recalcDock, startCollapse, syncCollapseBtnVisibility } from './collapse.js';

const DRAGGED_AT_START = [
  ['carnettoPopup', 'carnettoHeader'],
  ['metroPopup', 'metroHeader'],
  ['settingsModal', 'settingsHeader'],
  ['ioModal', 'ioHeader'],
  ['midiMixerModal', 'midiMixerHeader'],
];

function startDock(win) {
  bindSetupWindow(win);
  for (const [id, header] of DRAGGED_AT_START) initModalDrag(win, id, header);
  const debug = byId(win, 'debugPanel');
  if (debug) {
    if (!debug.classList.contains('docked') && debug.parentElement !== win.document.body) {
      win.document.body.append(debug);
    }
    initModalDrag(win, 'debugPanel', 'debugDragHandle');
  }
  closeCarnettoPopup(win);
  for (const id of ['metroPopup', 'metroBackdrop']) {
    const el = byId(win, id);
    if (el) el.style.display = 'none';
  }
  bindSettingsDrag(win);
  bindScrollSmoothing(win, zone(win));
  win.setTimeout(
    () => attempt('dock preset', () => applyDockPreset(win, win.__viewerMode === 'home' ? 'home' : 'default')),
    0,
  );
}

function bindSettingsNames(win) {
  bindAll(win, {
    tvGetShowGenerateAiLearning: () => switchOn(win, 'ai'),
    tvApplyGenerateAiLearningVisibility: () => applySwitch(win, 'ai'),
    tvGetShowAdvancedVoicesMenu: () => switchOn(win, 'voices'),
    tvApplyAdvancedVoicesMenuVisibility: () => applySwitch(win, 'voices'),
    tvGetShowAdvancedSettings: () => switchOn(win, 'advanced'),
    tvApplyAdvancedSettingsVisibility: () => applySwitch(win, 'advanced'),
  });
}

export function installFrame(win) {
  bindAll(win, {
    updateViewerHeader: () => updateViewerHeader(win),
    __raiseModal: (el) => raiseModal(win, el),
    __dockModalIfNeeded: (el, x, y) => dockModalIfNeeded(win, el, x, y),
    __undockModal: (el) => undockModal(win, el),
    __dockHover: (on) => dockHover(win, on),
    openCarnettoPopup: () => openCarnettoPopup(win),
    closeCarnettoPopup: () => closeCarnettoPopup(win),
    __applyDockPreset: (name) => applyDockPreset(win, name),
    __tvSyncDockCollapseBtnVisibility: () => syncCollapseBtnVisibility(win),
    __tvDockRecalc: () => recalcDock(win),
  });
  bindSettingsNames(win);
  bind(win, 'initModalDrag', (id, header) => initModalDrag(win, id, header));
  bindSettingsWindow(win);
  bindSaxLink(win);
  startHeaderWatcher(win);
  onDomReady(
    win,
    () => {
      showStoredKey(win);
      bindTopBar(win);
      bindDebugReveal(win);
      bindSwitches(win);
      bindUserDataRow(win);
      startDock(win);
      startCollapse(win);
      syncCollapseBtnVisibility(win);
    },
    'frame start-up',
  );
}
