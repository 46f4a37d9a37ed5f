// The viewer's views and the switches between them: Home, Scales, the fingering view and hand entry; the source
// of the loaded notes; the stop of everything that sounds; the top-bar buttons that lead back.
import { byId, callWin, step } from '../playback/guarded.js';
import { topButtons } from './visibility.js';
import { askConfirm } from '../core/ask.js';

const show = (el, display = '') => { if (el) el.style.display = display; };
const hide = (el) => { if (el) el.style.display = 'none'; };
const lower = (v) => String(v ?? '').toLowerCase();
const CLEAR_FR = 'Confirmer l’effacement de l’enchaînement ?';
const CLEAR_EN = 'Clear the chain sequence?';

export function isShown(win, el) {
  if (!el) return false;
  try {
    const cs = win.getComputedStyle(el);
    return cs.display !== 'none' && cs.visibility !== 'hidden' && cs.opacity !== '0';
  } catch {
    return el.style.display !== 'none';
  }
}

export function setMidiSource(win, src) {
  win.__tvCurrentMidiSource = src === undefined || src === null ? '' : String(src);
  const isScale = win.__tvCurrentMidiSource === 'scale';
  callWin(win, '__tvSyncDockCollapseBtnVisibility');
  if (!isScale) callWin(win, '__tvScalePracticeExit');
  callWin(win, 'updateViewerHeader');
  if (!isScale) {
    win.__tvLastLoadedScaleName = '';
    win.__tvLastLoadedScalePath = '';
  }
  callWin(win, '__tvUpdateTopScalesBtn');
  callWin(win, '__tvUpdateTopHomeBtn');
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
  const b = topButtons({ hasHomeBtn: Boolean(byId(win, 'topHomeBtn')), homeShown: shownId('viewerHome'),
    canvasShown: shownId('canvasWrap'), setupShown: shownId('carnettoPopup'), scalesShown: shownId('viewerScales'),
    source: win.__tvCurrentMidiSource, viewerMode: win.__viewerMode });
  const home = byId(win, 'topHomeBtn');
  if (home) home.style.display = b.home ? 'inline-flex' : 'none';
  const ai = byId(win, 'topAiBackingBtn');
  if (ai) ai.style.display = b.aiBacking ? 'inline-flex' : 'none';
  byId(win, 'compactAiBackingBtn')?.setAttribute('data-show', b.aiBacking ? '1' : '0');
}

function refreshTopButtonsSoon(win) {
  const both = () => { callWin(win, '__tvUpdateTopScalesBtn'); callWin(win, '__tvUpdateTopHomeBtn'); };
  both();
  step(() => win.requestAnimationFrame(both));
  step(() => win.setTimeout(both, 0));
}

export function updateClearBtnVisibility(win) {
  const clear = byId(win, 'clear');
  if (clear) clear.style.display = lower(win.__viewerMode) === 'fingering' ? 'none' : '';
}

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
  callWin(win, '__syncModeSwitchFromSelect');
}

export function showViewerHome(win) {
  win.__viewerMode = 'home';
  for (const n of ['__tvSyncDockCollapseBtnVisibility', '__tvUpdateCarnettoClearBtnVisibility', '__tvUpdatePlayModeScrollbarVisibility']) callWin(win, n);
  callWin(win, '__tvSetMidiSource', '');
  callWin(win, 'updateViewerHeader');
  show(byId(win, 'viewerHome'));
  hide(byId(win, 'canvasWrap'));
  hide(byId(win, 'viewerScales'));
  for (const id of ['seqChainModeWrap', 'carnettoOnlyControls', 'carnettoNoteBlock']) hide(byId(win, id));
  callWin(win, '__forceLearnMode', 'home');
  const setup = byId(win, 'carnettoPopup');
  if (setup) {
    setup.style.display = 'none';
    setup.setAttribute('aria-hidden', 'true');
  }
  for (const id of ['carnettoBackdrop', 'metroPopup', 'metroBackdrop']) hide(byId(win, id));
  refreshTopButtonsSoon(win);
}

export function showViewerScales(win) {
  win.__viewerMode = 'scales';
  callWin(win, '__tvSyncDockCollapseBtnVisibility');
  callWin(win, '__tvScalePracticeExit');
  Object.assign(win, { __tvCurrentImportedStableHash: '', __tvLastCapturedMidiHash: '', __tvCurrentRecentTrackIdx: '' });
  callWin(win, '__tvSetMidiSource', '');
  callWin(win, '__tvUpdatePlayModeScrollbarVisibility');
  callWin(win, 'updateViewerHeader');
  hide(byId(win, 'viewerHome'));
  hide(byId(win, 'canvasWrap'));
  show(byId(win, 'viewerScales'));
  for (const id of ['seqChainModeWrap', 'carnettoOnlyControls', 'carnettoNoteBlock']) hide(byId(win, id));
  callWin(win, '__forceLearnMode', 'scales');
  callWin(win, '__applyDockPreset', 'scales');
  callWin(win, '__tvApplyScalesLibrary', callWin(win, '__tvGetSaxKey'));
  callWin(win, '__scalesInit');
  callWin(win, '__tvUpdateTopScalesBtn');
  callWin(win, '__tvUpdateTopHomeBtn');
  callWin(win, '__tvDockRecalc');
  step(() => win.requestAnimationFrame(() => callWin(win, '__tvDockRecalc')));
}

export function showCarnettoFromHome(win, startZoom) {
  win.__viewerMode = 'fingering';
  for (const n of ['__tvSyncDockCollapseBtnVisibility', '__tvUpdateCarnettoClearBtnVisibility', '__tvSyncVezezoDoriCarnettoPanels',
    '__tvScalePracticeExit', '__tvUpdatePlayModeScrollbarVisibility', '__tvUpdateTopScalesBtn', '__tvUpdateTopHomeBtn']) callWin(win, n);
  callWin(win, '__applyDockPreset', 'work');
  for (const id of ['viewerHome', 'viewerScales', 'viewerHelpTips']) hide(byId(win, id));
  show(byId(win, 'canvasWrap'));
  const select = byId(win, 'seqChainMode');
  if (select) {
    select.value = 'follow';
    select.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  callWin(win, '__tvUpdateTopScalesBtn');
  hide(byId(win, 'seqChainModeWrap'));
  show(byId(win, 'carnettoOnlyControls'));
  show(byId(win, 'carnettoNoteBlock'));
  callWin(win, 'exitSequenceMode');
  const zoom = byId(win, 'zoom');
  if (zoom) zoom.value = String(startZoom);
  callWin(win, 'applyZoom');
  callWin(win, '__updateZoomPolicySoon');
  callWin(win, 'updateSeqNoteLabelVisibility');
  for (const el of [byId(win, 'canvasWrap'), win.document.body, win.document.documentElement]) if (el) el.scrollTop = 0;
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
  callWin(win, '__applyDockPreset', 'work');
  const open = () => {
    win.__tvViewerTrackPitch = 'written';
    callWin(win, '__tvSetMidiSource', 'manual');
    byId(win, 'applySequence')?.click();
  };
  if (!notesInMemory(win)) return open();
  const ok = () => {
    callWin(win, '__qbEraseSequenceImpl');
    win.setTimeout(open, 60);
    win.setTimeout(open, 180);
  };
  askConfirm(win, confirmText(win), ok);
}

export function stopAllPlayback(win) {
  callWin(win, '__qbKillEchoTails', 'stopAllPlayback');
  callWin(win, 'stopMidiPreview');
  callWin(win, 'exitSequenceMode');
  callWin(win, '__tvResetMidiNavigationToStart', { keepLoop: false });
}

export function cleanImportMidiMenuAfterErase(win, reason) {
  callWin(win, '__tvPrepareForMidiPieceChange', reason || 'erase');
  callWin(win, 'stopMidiPreview');
  callWin(win, 'stopAllPlayback');
  win.midiData = null;
  win.midiOriginalBuf = null;
  callWin(win, 'populateMidiTracks');
  const load = byId(win, 'midiLoadBtn');
  if (load) load.textContent = (callWin(win, '__t', 'midi_none_file') || 'Aucun fichier MIDI');
  const file = byId(win, 'midiFile');
  if (file) step(() => { file.value = ''; });
  win.currentMidiFileName = '';
  win.loadedMidiName = '';
  callWin(win, '__tvSetMidiSource', '');
  callWin(win, 'updateHomeMidiImportUI');
}
