// The dark and light theme: the body class `dark`, its stored choice, and the Settings button that switches it.
import { updateBgLayer } from '../fingering/bg_layer.js';
import { isTranslated, refreshThemeLabel } from '../i18n/current.js';

const THEME_KEY = 'carnettoTheme';

/** The theme a stored value starts: "light" only when stored so, dark for anything else. */
export const startTheme = (stored) => (stored === 'light' ? 'light' : 'dark');

function labelThemeButton(win) {
  if (isTranslated(win)) return refreshThemeLabel(win);
  const button = win.document.getElementById('themeToggle');
  if (button) button.textContent = win.document.body.classList.contains('dark') ? 'Mode clair' : 'Mode sombre';
  return undefined;
}

export function applyTheme(win, theme, report) {
  const dark = theme !== 'light';
  win.document.body.classList.toggle('dark', dark);
  updateBgLayer(win);
  labelThemeButton(win);
  try {
    win.localStorage.setItem(THEME_KEY, dark ? 'dark' : 'light');
  } catch (error) {
    report('storing the theme', error); // the theme stays applied for this run
  }
}

function storedTheme(win) {
  try {
    return win.localStorage.getItem(THEME_KEY);
  } catch {
    // storage refused (a locked-down web view): the default theme
    return null;
  }
}

/** Applies the stored theme and binds the button; nothing without the button. */
export function installTheme(win, report) {
  const button = win.document.getElementById('themeToggle');
  if (!button) return false;
  applyTheme(win, startTheme(storedTheme(win)), report);
  button.addEventListener('click', () => {
    applyTheme(win, win.document.body.classList.contains('dark') ? 'light' : 'dark', report);
  });
  return true;
}

/** At DOMContentLoaded: when nothing valid was stored (the store failed), the page stays dark. */
export function keepDarkWithoutStoredTheme(win) {
  const stored = storedTheme(win);
  if (stored !== 'dark' && stored !== 'light') win.document.body.classList.add('dark');
}
