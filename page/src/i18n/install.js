// The translation layer under its window-level names: `__t`, `__applyLang`, `__updateThemeToggleLabel` and the
// current language `__carnettoLang`, started with the stored language while the main script runs.
import { report } from '../core/report.js';
import { bindAll, bindState, call } from '../core/surface.js';
import { applyLang } from './apply_lang.js';
import { bindLangSelect } from './lang_select.js';
import { languageOf, updateThemeToggleLabel } from './current.js';
import { translate } from './translate.js';
import { updateLoopUI } from '../core/practice_steps.js';

const LANG_KEY = 'carnettoLang';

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

export function installI18n(win) {
  const shown = languageOf(win);
  bindState(win, '__carnettoLang', {
    get: () => shown.code,
    set: (code) => {
      shown.code = code;
    },
  });
  const t = (key) => translate(shown.code, key);
  const updateLabel = () => updateThemeToggleLabel(win, t);
  const refresh = {
    updateLoopUI: () => updateLoopUI(win),
    updateThemeToggleLabel: updateLabel,
    updateViewerHeader: () => call(win, 'updateViewerHeader'),
  };
  const deps = {
    t,
    setLang: (code) => {
      shown.code = code;
    },
    store: (code) => storeLang(win, code),
    refresh: (what) => refresh[what](),
    report,
  };
  const switchTo = (lang) => applyLang(win, lang, deps);
  bindAll(win, { __t: t, __updateThemeToggleLabel: updateLabel, __applyLang: switchTo });
  const stored = readStoredLang(win);
  bindLangSelect(win, stored, switchTo);
  switchTo(stored);
}
