// The 13 interface languages: each one's label in its own language and its table of texts (one data file each).
import ar from './lang/ar.json' with { type: 'json' };
import de from './lang/de.json' with { type: 'json' };
import el from './lang/el.json' with { type: 'json' };
import en from './lang/en.json' with { type: 'json' };
import es from './lang/es.json' with { type: 'json' };
import fr from './lang/fr.json' with { type: 'json' };
import it from './lang/it.json' with { type: 'json' };
import ja from './lang/ja.json' with { type: 'json' };
import ko from './lang/ko.json' with { type: 'json' };
import nl from './lang/nl.json' with { type: 'json' };
import pt from './lang/pt.json' with { type: 'json' };
import ru from './lang/ru.json' with { type: 'json' };
import zh from './lang/zh.json' with { type: 'json' };

export const LANGUAGE_LABELS = {
  ar: 'العربية',
  de: 'Deutsch',
  el: 'Ελληνικά',
  en: 'English',
  es: 'Español',
  fr: 'Français',
  it: 'Italiano',
  ja: '日本語',
  ko: '한국어',
  nl: 'Nederlands',
  pt: 'Português',
  ru: 'Русский',
  zh: '中文',
};

export const TABLES = Object.freeze({ ar, de, el, en, es, fr, it, ja, ko, nl, pt, ru, zh });

export const LANGUAGE_CODES = Object.freeze(Object.keys(LANGUAGE_LABELS));

/** `code` when it is one of the 13 (compared exactly), else "en". */
export function languageCode(code) {
  return typeof code === 'string' && Object.hasOwn(TABLES, code) ? code : 'en';
}
