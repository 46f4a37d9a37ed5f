// The translation layer under its window-level names: `__t`, `__applyLang` and `__updateThemeToggleLabel`,
// started with the stored language while the main script runs.
import { applyLang } from './apply_lang.js';
import { bindLangSelect } from './lang_select.js';
import { translate } from './translate.js';

const LANG_KEY = 'carnettoLang';

const report = (what, error) => console.warn(`[tovalune] ${what} failed:`, error);

function readStoredLang(win) {
  try {
    return win.localStorage.getItem(LANG_KEY) ?? 'en';
  } catch {
    return 'en'; // unreadable storage counts as no stored language
  }
}

function storeLang(win, code) {
  try {
    win.localStorage.setItem(LANG_KEY, code);
  } catch (error) {
    report('storing the language', error);
  }
}

export function updateThemeToggleLabel(win) {
  const button = win.document.getElementById('themeToggle');
  if (!button) return;
  button.textContent = win.__t(win.document.body.classList.contains('dark') ? 'theme_light' : 'theme_dark');
}

// Parts of other areas that refresh their own texts after a switch, called when the page has them.
const REFRESH_NAMES = {
  updateLoopUI: 'updateLoopUI',
  updateThemeToggleLabel: '__updateThemeToggleLabel',
  updateViewerHeader: 'updateViewerHeader',
};

function refresh(win, what) {
  const fn = win[REFRESH_NAMES[what]];
  if (typeof fn !== 'function') return;
  try {
    fn();
  } catch (error) {
    report(what, error);
  }
}

export function installI18n(win) {
  const t = (key) => translate(win.__carnettoLang, key);
  const deps = { t, store: (code) => storeLang(win, code), refresh: (what) => refresh(win, what), report };
  win.__t = t;
  win.__updateThemeToggleLabel = () => updateThemeToggleLabel(win);
  win.__applyLang = (lang) => applyLang(win, lang, deps);
  const stored = readStoredLang(win);
  bindLangSelect(win, stored, (code) => win.__applyLang(code));
  win.__applyLang(stored);
}
