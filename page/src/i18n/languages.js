// The 13 interface languages, each one's label in its own language (their tables of texts: tables.js).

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

export const LANGUAGE_CODES = Object.freeze(Object.keys(LANGUAGE_LABELS));

/** `code` when it is one of the 13 (compared exactly), else "en". */
export function languageCode(code) {
  return typeof code === 'string' && Object.hasOwn(LANGUAGE_LABELS, code) ? code : 'en';
}
