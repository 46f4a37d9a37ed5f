// The top bar's way back: Home, AI Backing and Scales buttons, and the Learn/Play switch's visibility rule.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { askConfirm } from '../core/ask.js';
import { modeSwitchShown } from './visibility.js';
import {
  cleanImportMidiMenuAfterErase,
  notesInMemory,
  openGenerator,
  showCarnettoFromHome,
  stopAllPlayback,
  updateTopScalesBtn,
} from './navigation.js';
import { applyDockPreset } from '../frame/dock_presets.js';
import { eraseSequenceNow, prepareForPieceChange } from '../core/navigation.js';
import { pausePlayer } from '../playback/play_button.js';

const ASK_HOME = 'A sequence is currently in memory. Clear it and go to Home?';
const ASK_SCALES = 'A sequence is currently in memory. Clear it and go to Scales?';
const ASK_OPTS = { forceLang: 'en', title: 'Clear sequence', okText: 'Yes', cancelText: 'No' };

function ask(win, text, onYes) {
  askConfirm(win, text, onYes, ASK_OPTS);
}

// The piece is left (its track, octave shift and mix remembered) before the clear: the clear shows the Home or
// Scales page, which forgets the piece's source and identity, and a generated piece's mix, kept only when the piece
// is left, was lost.
function goHome(win) {
  const reopenAi = Boolean(win.__tvGoHomeOpenAiBacking);
  const land = () => {
    call(win, 'showViewerHome');
    stopAllPlayback(win);
    const wrap = byId(win, 'canvasWrap');
    if (wrap) wrap.scrollTop = 0;
    applyDockPreset(win, 'home');
    if (!reopenAi) return;
    win.requestAnimationFrame(() => {
      win.__tvGoHomeOpenAiBacking = 0;
      openGenerator(win);
    });
  };
  if (!notesInMemory(win)) return land();
  ask(win, ASK_HOME, () => {
    prepareForPieceChange(win, 'goHomeConfirm');
    eraseSequenceNow(win);
    cleanImportMidiMenuAfterErase(win, 'goHomeConfirm');
    land();
  });
}

function goScales(win) {
  const land = () => {
    stopAllPlayback(win);
    call(win, 'stopMidiPreview');
    call(win, 'showViewerScales');
    updateTopScalesBtn(win);
  };
  if (!notesInMemory(win)) return land();
  ask(win, ASK_SCALES, () => {
    win.__tvSequenceClearReturnTarget = 'scales';
    prepareForPieceChange(win, 'goScalesConfirm');
    eraseSequenceNow(win);
    cleanImportMidiMenuAfterErase(win, 'goScalesConfirm');
    land();
  });
}

/** The AI Backing button pauses a running piece like the Play button, then goes Home to reopen the generator. */
async function aiBacking(win) {
  pausePlayer(win);
  win.__tvAiForceNextAutoIdea = 1;
  win.__tvGoHomeOpenAiBacking = 1;
  byId(win, 'goHomeBtn')?.click();
}

function displayedNow(win, el) {
  if (!el) return false;
  return (
    el.style.display !== 'none' &&
    attempt('nav_buttons: getComputedStyle', () => win.getComputedStyle(el).display) !== 'none'
  );
}

export function syncModeSwitchVisibility(win) {
  const wrap = byId(win, 'seqChainModeWrap');
  if (!wrap) return;
  const shown = modeSwitchShown({
    homeShown: displayedNow(win, byId(win, 'viewerHome')),
    fingeringControlsShown: displayedNow(win, byId(win, 'carnettoOnlyControls')),
    scalesShown: displayedNow(win, byId(win, 'viewerScales')),
  });
  wrap.style.display = shown ? 'flex' : 'none';
}

export function bindNavigation(win) {
  const on = (id, fn) => byId(win, id)?.addEventListener('click', fn);
  on('goHomeBtn', () => goHome(win));
  for (const id of ['topHomeBtn', 'compactHomeBtn']) on(id, () => byId(win, 'goHomeBtn')?.click());
  on('topAiBackingBtn', () => aiBacking(win));
  on('compactAiBackingBtn', () => byId(win, 'topAiBackingBtn')?.click());
  on('topScalesBtn', () => goScales(win));
  on('goCarnettoBtn', () => showCarnettoFromHome(win));
  const sync = () => syncModeSwitchVisibility(win);
  const observer = attempt('nav_buttons: step', () => new win.MutationObserver(sync));
  for (const id of ['viewerHome', 'viewerScales']) {
    const el = byId(win, id);
    if (el && observer) observer.observe(el, { attributes: true, attributeFilter: ['style', 'class'] });
  }
  win.addEventListener('resize', sync);
  win.setTimeout(sync, 0);
  win.document.addEventListener('contextmenu', (ev) => ev.preventDefault(), { capture: true });
}
