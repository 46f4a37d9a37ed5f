// The MIDI style-learning window: a tool window of the shared frame that holds the style-learning panel, opened
// from Home, the main menu and the generator.
import { byId } from '../core/dom.js';
import { call } from '../core/surface.js';
import { hideWindow, setMinimized, showWindow } from '../frame/window_frame.js';
import { WINDOW_HTML } from './panel_markup.js';
import { ensureMidiStyleUi } from './panel.js';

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
  byId(win, 'tvStyleLearnClose')?.addEventListener('click', () => hideWindow(modal));
  call(win, 'initModalDrag', 'tvStyleLearnModal', 'tvStyleLearnHeader');
  ensureMidiStyleUi(win, byId(win, 'tvStyleLearnBody'));
  return modal;
}

/** Opens the window with its panel shown, raised above the other tool windows. */
export function openStyleLearning(win) {
  const modal = ensureLearnWindow(win);
  const panel = byId(win, 'tvMidiStyleWrap');
  if (panel) panel.style.display = 'flex';
  showWindow(modal);
  setMinimized(modal, byId(win, 'tvStyleLearnMinBtn'), false);
  call(win, '__raiseModal', modal);
  return true;
}
