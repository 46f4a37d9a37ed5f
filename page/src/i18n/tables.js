// The language tables. English (the page's own language and the default) and French (the texts every other table
// lacks, and the page's French labels) are in the main script; each of the other eleven is fetched the first time
// the page is switched to it, so that a start reads only the tables of the language it shows.
import en from './lang/en.json' with { type: 'json' };
import fr from './lang/fr.json' with { type: 'json' };

const FETCH = {
  ar: () => import('./lang/ar.json', { with: { type: 'json' } }),
  de: () => import('./lang/de.json', { with: { type: 'json' } }),
  el: () => import('./lang/el.json', { with: { type: 'json' } }),
  es: () => import('./lang/es.json', { with: { type: 'json' } }),
  it: () => import('./lang/it.json', { with: { type: 'json' } }),
  ja: () => import('./lang/ja.json', { with: { type: 'json' } }),
  ko: () => import('./lang/ko.json', { with: { type: 'json' } }),
  nl: () => import('./lang/nl.json', { with: { type: 'json' } }),
  pt: () => import('./lang/pt.json', { with: { type: 'json' } }),
  ru: () => import('./lang/ru.json', { with: { type: 'json' } }),
  zh: () => import('./lang/zh.json', { with: { type: 'json' } }),
};

const tables = { en, fr };
const fetching = new Map();

/** The tables loaded so far, by language code (the same object as more arrive). */
export const loadedTables = () => tables;

/** Whether the table of `code` is loaded. */
export const hasTable = (code) => Object.hasOwn(tables, code);

/** Resolves once the table of `code` (one of the 13) is loaded; it is fetched once. */
export function loadTable(code) {
  if (hasTable(code)) return Promise.resolve();
  if (!Object.hasOwn(FETCH, code)) return Promise.reject(new Error(`no language table "${code}"`));
  if (!fetching.has(code)) {
    const done = FETCH[code]()
      .then((module) => {
        tables[code] = module.default;
      })
      .finally(() => fetching.delete(code));
    fetching.set(code, done);
  }
  return fetching.get(code);
}
