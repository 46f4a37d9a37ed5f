// The text of a key: the current language's entry, else the French entry, else the key itself.
import { TABLES } from './tables.js';

const entry = (table, key) => (table && Object.hasOwn(table, key) ? table[key] : undefined);

export function translate(lang, key, tables = TABLES) {
  const name = String(key);
  const table = Object.hasOwn(tables, lang) ? tables[lang] : tables.fr;
  const own = entry(table, name);
  if (own !== undefined) return own;
  const french = entry(tables.fr, name);
  return french !== undefined ? french : name;
}

/** The text of `key` in each of the 13 languages (an empty-state label is recognised in any of them). */
export function textsInEveryLanguage(key, tables = TABLES) {
  return Object.keys(tables).map((lang) => translate(lang, key, tables));
}
