// The viewer's views and the switches between them: Home, Scales, the fingering view and hand entry; the source
// of the loaded notes; the stop of everything that sounds; the top-bar buttons that lead back.
import { setSong } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { laterAreas } from '../core/later_areas.js';
import { call } from '../core/surface.js';
import { topButtons } from './visibility.js';
import { askConfirm } from '../core/ask.js';
import { applyDockPreset } from '../frame/dock_presets.js';
import { recalcDock, syncCollapseBtnVisibility } from '../frame/collapse.js';
import { tr } from '../i18n/current.js';
import { getSaxKey } from '../core/sax_key.js';
import { applyScalesLibraryFor, exitScalePractice, initScalesPage } from '../core/scales_view.js';
import { applyZoom, updateZoomPolicySoon } from '../core/zoom.js';
import { syncHandEntryPanels } from '../frame/dock.js';
import {
  eraseSequenceNow,
  leaveSequenceMode,
  populateMidiTrackList,
  prepareForPieceChange,
  resetMidiToStart,
  syncModeSwitch,
  updateClearBtnVisibility,
  updateHomeMidiImport,
  updatePlayModeFraming,
  updateSequenceNoteLabel,
} from '../core/navigation.js';

const show = (el, display = '') => {
  if (el) el.style.display = display;
};
const hide = (el) => {
  if (el) el.style.display = 'none';
};
const CLEAR_FR = 'Confirmer l’effacement de l’enchaînement ?';
const CLEAR_EN = 'Clear the chain sequence?';

// The zoom the page started with, given back when the fingering view opens from Home.
const startZooms = new WeakMap();

export function rememberStartZoom(win, zoom) {
  startZooms.set(win, zoom);
}

export function isShown(win, el) {
  if (!el) return false;
  try {
    const cs = win.getComputedStyle(el);
    return cs.display !== 'none' && cs.visibility !== 'hidden' && cs.opacity !== '0';
  } catch {
    /* no computed style: the inline display decides */
    return el.style.display !== 'none';
  }
}

export function setMidiSource(win, src) {
  win.__tvCurrentMidiSource = src === undefined || src === null ? '' : String(src);
  const isScale = win.__tvCurrentMidiSource === 'scale';
  syncCollapseBtnVisibility(win);
  if (!isScale) exitScalePractice(win);
  call(win, 'updateViewerHeader');
  if (!isScale) {
    win.__tvLastLoadedScaleName = '';
    win.__tvLastLoadedScalePath = '';
  }
  updateTopScalesBtn(win);
  updateTopHomeBtn(win);
}

export function updateTopScalesBtn(win) {
  const shown = win.__tvCurrentMidiSource === 'scale' && win.__viewerMode === 'sequence';
  const btn = byId(win, 'topScalesBtn');
  if (btn) btn.style.display = shown ? '' : 'none';
  const practice = byId(win, 'topScalePracticeBtn');
  if (practice) {
    practice.style.display = 'none';
    practice.setAttribute('aria-hidden', 'true');
  }
  const menu = byId(win, 'scalePracticeMenu');
  if (!shown && menu) {
    menu.style.display = 'none';
    menu.setAttribute('aria-hidden', 'true');
  }
}

export function updateTopHomeBtn(win) {
  const shownId = (id) => isShown(win, byId(win, id));
  const b = topButtons({
    hasHomeBtn: Boolean(byId(win, 'topHomeBtn')),
    homeShown: shownId('viewerHome'),
    canvasShown: shownId('canvasWrap'),
    setupShown: shownId('carnettoPopup'),
    scalesShown: shownId('viewerScales'),
    source: win.__tvCurrentMidiSource,
    viewerMode: win.__viewerMode,
  });
  const home = byId(win, 'topHomeBtn');
  if (home) home.style.display = b.home ? 'inline-flex' : 'none';
  const ai = byId(win, 'topAiBackingBtn');
  if (ai) ai.style.display = b.aiBacking ? 'inline-flex' : 'none';
  byId(win, 'compactAiBackingBtn')?.setAttribute('data-show', b.aiBacking ? '1' : '0');
}

function refreshTopButtonsSoon(win) {
  const both = () => {
    updateTopScalesBtn(win);
    updateTopHomeBtn(win);
  };
  both();
  attempt('navigation: requestAnimationFrame', () => win.requestAnimationFrame(both));
  attempt('navigation: setTimeout', () => win.setTimeout(both, 0));
}

export { updateClearBtnVisibility };

export function forceLearnMode(win) {
  const select = byId(win, 'seqChainMode');
  const sw = byId(win, 'seqChainModeSwitch');
  const change = (el) => el?.dispatchEvent(new win.Event('change', { bubbles: true }));
  if (select) select.value = 'follow';
  if (sw) {
    sw.checked = false;
    change(sw);
  }
  if (select) {
    select.value = 'follow';
    change(select);
  }
  syncModeSwitch(win);
}

export function showViewerHome(win) {
  win.__viewerMode = 'home';
  syncCollapseBtnVisibility(win);
  updateClearBtnVisibility(win);
  updatePlayModeFraming(win);
  call(win, '__tvSetMidiSource', '');
  call(win, 'updateViewerHeader');
  show(byId(win, 'viewerHome'));
  hide(byId(win, 'canvasWrap'));
  hide(byId(win, 'viewerScales'));
  for (const id of ['seqChainModeWrap', 'carnettoOnlyControls', 'carnettoNoteBlock']) hide(byId(win, id));
  forceLearnMode(win);
  const setup = byId(win, 'carnettoPopup');
  if (setup) {
    setup.style.display = 'none';
    setup.setAttribute('aria-hidden', 'true');
  }
  for (const id of ['carnettoBackdrop', 'metroPopup', 'metroBackdrop']) hide(byId(win, id));
  refreshTopButtonsSoon(win);
}

/**
 * Opens the Jam Generation dialog (`origin` 'home': as Home's opener, the next Generate rolls no extra idea). The
 * generator loads after the first paint; asked before that, the dialog opens once it is there.
 */
export async function openGenerator(win, origin) {
  if (!(await laterAreas(win))) return; // the failed load has been reported
  try {
    const { openAiBacking } = await import('../generator/dialog/wiring.js');
    openAiBacking(win, origin);
  } catch (error) {
    report('opening the Jam Generator', error);
  }
}

export function showViewerScales(win) {
  win.__viewerMode = 'scales';
  syncCollapseBtnVisibility(win);
  exitScalePractice(win);
  Object.assign(win, {
    __tvCurrentImportedStableHash: '',
    __tvLastCapturedMidiHash: '',
    __tvCurrentRecentTrackIdx: '',
  });
  call(win, '__tvSetMidiSource', '');
  updatePlayModeFraming(win);
  call(win, 'updateViewerHeader');
  hide(byId(win, 'viewerHome'));
  hide(byId(win, 'canvasWrap'));
  show(byId(win, 'viewerScales'));
  for (const id of ['seqChainModeWrap', 'carnettoOnlyControls', 'carnettoNoteBlock']) hide(byId(win, id));
  forceLearnMode(win);
  applyDockPreset(win, 'scales');
  applyScalesLibraryFor(win, getSaxKey(win));
  initScalesPage(win);
  updateTopScalesBtn(win);
  updateTopHomeBtn(win);
  recalcDock(win);
  attempt('navigation: requestAnimationFrame', () => win.requestAnimationFrame(() => recalcDock(win)));
}

export function showCarnettoFromHome(win, startZoom = startZooms.get(win) ?? 100) {
  win.__viewerMode = 'fingering';
  syncCollapseBtnVisibility(win);
  updateClearBtnVisibility(win);
  syncHandEntryPanels(win);
  exitScalePractice(win);
  updatePlayModeFraming(win);
  updateTopScalesBtn(win);
  updateTopHomeBtn(win);
  applyDockPreset(win, 'work');
  for (const id of ['viewerHome', 'viewerScales', 'viewerHelpTips']) hide(byId(win, id));
  show(byId(win, 'canvasWrap'));
  const select = byId(win, 'seqChainMode');
  if (select) {
    select.value = 'follow';
    select.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  updateTopScalesBtn(win);
  hide(byId(win, 'seqChainModeWrap'));
  show(byId(win, 'carnettoOnlyControls'));
  show(byId(win, 'carnettoNoteBlock'));
  leaveSequenceMode(win);
  const zoom = byId(win, 'zoom');
  if (zoom) zoom.value = String(startZoom);
  applyZoom(win);
  updateZoomPolicySoon(win);
  updateSequenceNoteLabel(win);
  const scrollers = [byId(win, 'canvasWrap'), win.document.querySelector('.viewerbox'), win.document.body];
  for (const el of [...scrollers, win.document.documentElement]) if (el) el.scrollTop = 0;
  refreshTopButtonsSoon(win);
}

export function notesInMemory(win) {
  const text = String(byId(win, 'noteSequence')?.value ?? '').trim();
  return text !== '' || (Array.isArray(win.lastSeqItems) && win.lastSeqItems.length > 0);
}

function confirmText(win) {
  const lang = win.__carnettoLang;
  return lang === 'fr' || lang === undefined || lang === null || lang === '' ? CLEAR_FR : CLEAR_EN;
}

export function showNewGridFromHome(win) {
  applyDockPreset(win, 'work');
  const open = () => {
    win.__tvViewerTrackPitch = 'written';
    call(win, '__tvSetMidiSource', 'manual');
    byId(win, 'applySequence')?.click();
  };
  if (!notesInMemory(win)) return open();
  const ok = () => {
    eraseSequenceNow(win);
    win.setTimeout(open, 60);
    win.setTimeout(open, 180);
  };
  askConfirm(win, confirmText(win), ok);
}

export function stopAllPlayback(win) {
  call(win, '__qbKillEchoTails', 'stopAllPlayback');
  call(win, 'stopMidiPreview');
  leaveSequenceMode(win);
  resetMidiToStart(win, { keepLoop: false });
}

export function cleanImportMidiMenuAfterErase(win, reason) {
  prepareForPieceChange(win, reason || 'erase');
  call(win, 'stopMidiPreview');
  stopAllPlayback(win);
  setSong(win, null, reason || 'erase');
  win.midiOriginalBuf = null;
  populateMidiTrackList(win);
  const load = byId(win, 'midiLoadBtn');
  if (load) load.textContent = tr(win, 'midi_none_file') || 'Aucun fichier MIDI';
  const file = byId(win, 'midiFile');
  if (file) {
    attempt('navigation: value', () => {
      file.value = '';
    });
  }
  win.currentMidiFileName = '';
  win.loadedMidiName = '';
  call(win, '__tvSetMidiSource', '');
  updateHomeMidiImport(win);
}
