// The language a window shows, for every area that writes a text of its own: `tr(win, key)` answers undefined until
// the window's translation layer is installed, and the caller then keeps its own text.
import { translate } from './translate.js';

const windows = new WeakMap();

/** The window's language record ({ code }), made on the first call by the translation layer's install step. */
export function languageOf(win) {
  if (!windows.has(win)) windows.set(win, { code: undefined });
  return windows.get(win);
}

/** Whether the window's translation layer is installed. */
export function isTranslated(win) {
  return windows.has(win);
}

/** The text of `key` in the window's language, or undefined without the translation layer. */
export function tr(win, key) {
  const lang = windows.get(win);
  return lang ? translate(lang.code, key) : undefined;
}

/** The Settings theme button's text for the theme shown, in language `t`. */
export function updateThemeToggleLabel(win, t) {
  const button = win.document.getElementById('themeToggle');
  if (!button) return;
  button.textContent = t(win.document.body.classList.contains('dark') ? 'theme_light' : 'theme_dark');
}

/** Relabels the theme button in the window's language; nothing without the translation layer. */
export function refreshThemeLabel(win) {
  if (isTranslated(win)) updateThemeToggleLabel(win, (key) => tr(win, key));
}
