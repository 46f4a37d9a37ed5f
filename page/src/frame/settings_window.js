// The Settings window: opening (docked in its slot, or floating in the middle), closing, minimising, and its
// selects kept in step with the player's hidden ones.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { hideWindow, isWindowOpen, quietBackdrop, showWindow, toggleMinimized } from '../core/window_frame.js';
import { raiseModal } from './dock.js';
import { getSaxKey } from '../core/sax_key.js';
import { refreshThemeLabel } from '../i18n/current.js';

const change = (win, el) => el.dispatchEvent(new win.Event('change', { bubbles: true }));

export function openSettings(win) {
  const modal = byId(win, 'settingsModal');
  if (!modal) return;
  const copy = (from, to) => {
    const a = byId(win, from);
    const b = byId(win, to);
    if (a && b) b.value = a.value;
  };
  copy('midiEngine', 'midiEngineSettings');
  copy('sfInstrument', 'sfInstrumentSettings');
  const key = byId(win, 'saxKeySettings');
  const current = getSaxKey(win);
  if (key && current && key.value !== current) key.value = current;
  if (!modal.classList.contains('docked')) {
    Object.assign(modal.style, {
      position: 'fixed',
      left: '50%',
      top: '50%',
      right: '',
      bottom: '',
      transform: 'translate(-50%, -50%)',
    });
  }
  quietBackdrop(byId(win, 'settingsBackdrop'));
  showWindow(modal);
  raiseModal(win, modal);
  refreshThemeLabel(win);
}

// Settings asked for by name (the Menu's entry): a view whose layout keeps Settings away (hand entry) leaves it open
// until the player closes it, so that an instrument can be connected there.
const ASKED = 'tvSettingsAsked';

export function askForSettings(win) {
  win.document.body?.classList.add(ASKED);
}

export const settingsAsked = (win) => Boolean(win.document.body?.classList.contains(ASKED));

export function forgetSettingsAsked(win) {
  win.document.body?.classList.remove(ASKED);
}

export function closeSettings(win) {
  forgetSettingsAsked(win);
  quietBackdrop(byId(win, 'settingsBackdrop'));
  hideWindow(byId(win, 'settingsModal'));
}

export const settingsOpen = (win) => {
  const modal = byId(win, 'settingsModal');
  return isWindowOpen(modal) && attempt('read a computed style', () => win.getComputedStyle(modal).display) !== 'none';
};

/** The Settings select follows its hidden twin; a change of the Settings select that makes them differ sets the twin and tells its listeners. */
export function mirrorSelect(win, hiddenId, settingsId) {
  const twin = byId(win, hiddenId);
  const mine = byId(win, settingsId);
  if (!twin || !mine) return;
  mine.value = twin.value;
  mine.addEventListener('change', () => {
    if (twin.value === mine.value) return;
    twin.value = mine.value;
    change(win, twin);
  });
  twin.addEventListener('change', () => {
    mine.value = twin.value;
  });
}

export function bindSettingsWindow(win) {
  const modal = byId(win, 'settingsModal');
  byId(win, 'settingsBtn')?.addEventListener('click', (ev) => {
    ev.preventDefault();
    ev.stopPropagation();
    openSettings(win);
  });
  byId(win, 'settingsClose')?.addEventListener('click', () => closeSettings(win));
  byId(win, 'settingsMinBtn')?.addEventListener('click', () => toggleMinimized(modal, byId(win, 'settingsMinBtn')));
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && settingsOpen(win)) closeSettings(win);
  });
  mirrorSelect(win, 'midiEngine', 'midiEngineSettings');
  mirrorSelect(win, 'sfInstrument', 'sfInstrumentSettings');
}
