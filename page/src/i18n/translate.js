// The text of a key: the current language's entry, else the French entry, else the key itself.
import { loadedTables } from './tables.js';

const entry = (table, key) => (table && Object.hasOwn(table, key) ? table[key] : undefined);

export function translate(lang, key, tables = loadedTables()) {
  const name = String(key);
  const table = Object.hasOwn(tables, lang) ? tables[lang] : tables.fr;
  const own = entry(table, name);
  if (own !== undefined) return own;
  const french = entry(tables.fr, name);
  return french !== undefined ? french : name;
}

/**
 * The text of `key` in every language loaded (the empty-state labels are recognised in any of them: a label shows
 * the text of a language the page has shown, or the page's own English or French).
 */
export function textsInEveryLanguage(key, tables = loadedTables()) {
  return Object.keys(tables).map((lang) => translate(lang, key, tables));
}
