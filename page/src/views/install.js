// The viewer's modes and navigation, bound to their window-level names; the page starts on Home.
import { byId } from '../core/dom.js';
import { bindNavigation } from './nav_buttons.js';
import {
  cleanImportMidiMenuAfterErase,
  forceLearnMode,
  isShown,
  setMidiSource,
  showCarnettoFromHome,
  showNewGridFromHome,
  rememberStartZoom,
  showViewerHome,
  showViewerScales,
  stopAllPlayback,
  updateClearBtnVisibility,
  updateTopHomeBtn,
  updateTopScalesBtn,
} from './navigation.js';

function bindHomeTiles(win) {
  byId(win, 'homeCarnettoBtnQuick')?.addEventListener('click', () => win.showCarnettoFromHome());
  byId(win, 'homeScalesBtn')?.addEventListener('click', () => win.showViewerScales());
  for (const el of win.document.querySelectorAll('[data-tv-new-grid]')) {
    el.addEventListener('click', () => win.showNewGridFromHome());
  }
}

export function installViews(win) {
  if (win.__viewerMode === undefined) win.__viewerMode = 'home';
  if (win.__tvCurrentMidiSource === undefined) win.__tvCurrentMidiSource = '';
  const zoom = byId(win, 'zoom');
  rememberStartZoom(win, zoom ? Number(zoom.value) || 100 : 100);
  Object.assign(win, {
    __tvSetMidiSource: (src) => setMidiSource(win, src),
    showViewerHome: () => showViewerHome(win),
    showViewerScales: () => showViewerScales(win),
    showCarnettoFromHome: () => showCarnettoFromHome(win),
    showNewGridFromHome: () => showNewGridFromHome(win),
    stopAllPlayback: () => stopAllPlayback(win),
    __tvCleanImportMidiMenuAfterErase: (reason) => cleanImportMidiMenuAfterErase(win, reason),
    __forceLearnMode: () => forceLearnMode(win),
    __tvUpdateTopHomeBtn: () => updateTopHomeBtn(win),
    __tvUpdateTopScalesBtn: () => updateTopScalesBtn(win),
    __tvIsShown: (el) => isShown(win, el),
    __tvUpdateCarnettoClearBtnVisibility: () => updateClearBtnVisibility(win),
  });
  win.showViewerHome();
  bindNavigation(win);
  bindHomeTiles(win);
}
