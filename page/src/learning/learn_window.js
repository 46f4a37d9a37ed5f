// The MIDI style-learning window: a tool window of the shared frame, opened from Home, the main menu and the
// generator. It borrows the style-learning panel from the generator window while it is open and gives it back
// when closed.
import { byId } from '../core/dom.js';
import { hideWindow, setMinimized, showWindow } from '../core/window_frame.js';
import { WINDOW_HTML } from './panel_markup.js';
import { ensureMidiStyleUi, placeInGenerator } from './panel.js';
import { raiseModal } from '../frame/dock.js';
import { initModalDrag } from '../frame/dock_drag.js';
import { applySwitch } from '../frame/settings_rows.js';

function closeLearnWindow(win, modal) {
  hideWindow(modal);
  const wrap = byId(win, 'tvMidiStyleWrap');
  if (wrap && placeInGenerator(win, wrap)) applySwitch(win, 'ai');
}

export function ensureLearnWindow(win) {
  let modal = byId(win, 'tvStyleLearnModal');
  if (modal) return modal;
  modal = win.document.createElement('div');
  modal.id = 'tvStyleLearnModal';
  modal.className = 'settings-modal mfTool tvStyleLearnModal';
  modal.setAttribute('role', 'dialog');
  modal.setAttribute('aria-modal', 'false');
  modal.setAttribute('aria-hidden', 'true');
  modal.style.display = 'none';
  modal.innerHTML = WINDOW_HTML;
  win.document.body.append(modal);
  const minBtn = byId(win, 'tvStyleLearnMinBtn');
  minBtn?.addEventListener('click', () => setMinimized(modal, minBtn, !modal.classList.contains('is-minimized')));
  byId(win, 'tvStyleLearnClose')?.addEventListener('click', () => closeLearnWindow(win, modal));
  initModalDrag(win, 'tvStyleLearnModal', 'tvStyleLearnHeader');
  return modal;
}

/** Opens the window with the panel shown in it, raised above the other tool windows. */
export function openStyleLearning(win) {
  const modal = ensureLearnWindow(win);
  const body = byId(win, 'tvStyleLearnBody');
  const panel = ensureMidiStyleUi(win, body);
  if (panel) {
    body.append(panel);
    panel.style.display = 'flex';
  }
  showWindow(modal);
  setMinimized(modal, byId(win, 'tvStyleLearnMinBtn'), false);
  raiseModal(win, modal);
  return true;
}
