import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LANGUAGE_CODES } from '../../src/i18n/languages.js';
import { translate } from '../../src/i18n/translate.js';

test('__t fallback chain: own language, then French, then the key', () => {
  const cases = [
    { lang: 'en', key: 'theme_dark', want: 'Dark mode' },
    { lang: 'fr', key: 'theme_dark', want: 'Mode sombre' },
    { lang: 'de', key: 'theme_dark', want: 'Dunkler Modus' },
    { lang: 'de', key: 'home_quick_start', want: 'Démarrage rapide', why: 'German has no Home keys: French' },
    { lang: 'ja', key: 'loop_need_points', want: 'Définis un début et une fin (fin > début)' },
    { lang: 'en', key: 'loop_enabled', want: 'Loop enabled' },
    { lang: 'xx', key: 'theme_dark', want: 'Mode sombre', why: 'no dictionary: French' },
    { lang: undefined, key: 'none', want: 'Aucun' },
    { lang: 'en', key: 'no_such_key', want: 'no_such_key' },
    { lang: 'ko', key: 'constructor', want: 'constructor', why: 'object members are not entries' },
    { lang: 'en', key: 'home_tip', want: '', why: 'an empty text is an entry' },
  ];
  for (const c of cases) assert.equal(translate(c.lang, c.key), c.want, `${c.lang}/${c.key} ${c.why ?? ''}`);
});

test('home_tip is empty in all 13 languages', () => {
  for (const code of LANGUAGE_CODES) assert.equal(translate(code, 'home_tip'), '', code);
});
