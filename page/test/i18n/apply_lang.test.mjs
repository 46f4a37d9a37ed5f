import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installI18n } from '../../src/i18n/install.js';
import { LANGUAGE_CODES } from '../../src/i18n/languages.js';
import { TABLES } from '../../src/i18n/tables.js';
import { giveLoopSteps } from '../../src/core/practice_steps.js';

// Elements of areas whose markup is not in the page yet.
const EXTRA = `
  <button id="themeToggle"></button><span data-i18n="l2_shift">x</span><span data-i18n="other">keep</span>
  <select id="langSelect"></select><span id="homeTip">tip</span>`;

function langPage({ stored, refuse = false, body = PAGE_BODY + EXTRA } = {}) {
  const local = new MemoryStorage(stored === undefined ? {} : { carnettoLang: stored });
  if (refuse) {
    local.getItem = () => {
      throw new Error('storage unreadable');
    };
  }
  const page = createPageWindow({ body, local });
  page.win.document.body.classList.add('dark');
  installI18n(page.win);
  const $ = (id) => page.win.document.getElementById(id);
  return { ...page, $ };
}

test('a switch shows the language in the call, in each of the 13', async (t) => {
  const p = langPage({ stored: 'en' });
  for (const code of [...LANGUAGE_CODES, 'en']) {
    await t.test(code, () => {
      p.win.__applyLang(code);
      assert.deepEqual(
        {
          lang: p.win.__carnettoLang,
          stored: p.local.getItem('carnettoLang'),
          page: p.win.document.documentElement.getAttribute('lang'),
          t: p.win.__t('midi_import'),
          button: p.$('midiChooseBtn').textContent,
          empty: p.$('midiLoadBtn').textContent,
        },
        {
          lang: code,
          stored: code,
          page: code,
          t: TABLES[code].midi_import,
          button: TABLES[code].midi_import,
          empty: TABLES[code].midi_none_file,
        },
      );
    });
  }
  p.close();
});

test('a stored language is shown from the start', () => {
  const p = langPage({ stored: 'ja' });
  assert.equal(p.win.__carnettoLang, 'ja');
  assert.equal(p.$('midiChooseBtn').textContent, 'MIDIを読み込む');
  assert.equal(p.$('midiLoadBtn').textContent, 'MIDIファイルなし', "the page's English label is relabelled");
  assert.equal(p.$('langSelect').value, 'ja');
  p.close();
});

test('stored language at start', async (t) => {
  const cases = [
    { name: 'absent', stored: undefined, want: 'en' },
    { name: 'French', stored: 'fr', want: 'fr' },
    { name: 'Japanese', stored: 'ja', want: 'ja' },
    { name: 'upper case "FR"', stored: 'FR', want: 'en' },
    { name: 'unknown "xx"', stored: 'xx', want: 'en' },
    { name: 'unreadable storage', stored: 'fr', refuse: true, want: 'en' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const p = langPage(c);
      assert.equal(p.win.__carnettoLang, c.want);
      assert.equal(p.win.document.documentElement.getAttribute('lang'), c.want);
      assert.equal(p.$('langSelect').value, c.want);
      if (!c.refuse) assert.equal(p.local.getItem('carnettoLang'), c.want);
      p.close();
    });
  }
});

test('switching to Japanese and back keeps a loaded file name; the empty label follows the language', () => {
  const p = langPage({ stored: 'en' });
  p.$('importInstrumentName').textContent = 'my.png';
  assert.equal(p.$('midiLoadBtn').textContent, 'No MIDI file');
  p.win.__applyLang('ja');
  assert.equal(p.$('midiLoadBtn').textContent, 'MIDIファイルなし');
  p.$('midiLoadBtn').textContent = 'Autumn Leaves.mid';
  p.win.__applyLang('ja');
  p.win.__applyLang('en');
  assert.equal(p.$('midiLoadBtn').textContent, 'Autumn Leaves.mid');
  assert.equal(p.$('importInstrumentName').textContent, 'my.png');
  p.$('midiLoadBtn').textContent = 'Aucun fichier MIDI';
  p.win.__applyLang('de');
  assert.equal(p.$('midiLoadBtn').textContent, 'Keine MIDI-Datei');
  assert.equal(p.$('midiLoadBtn').dataset.empty, '1');
  p.close();
});

test('what a switch rewrites', async (t) => {
  const p = langPage({ stored: 'fr' });
  const texts = (id) => [...p.$(id).querySelectorAll('option')].map((o) => o.textContent);
  await t.test('French start', () => {
    assert.equal(p.$('midiChooseBtn').textContent, 'Importer MIDI');
    assert.equal(p.$('themeToggle').textContent, 'Mode clair');
    assert.equal(p.$('importJsonName').textContent, 'Aucun fichier choisi');
  });
  p.win.__applyLang('en');
  await t.test('English', () => {
    assert.equal(p.$('midiChooseBtn').textContent, 'Import MIDI');
    assert.equal(p.$('note').placeholder, 'Note (e.g. C4)');
    assert.equal(p.$('clear').textContent, 'Clear');
    assert.equal(p.$('importJsonName').textContent, 'No file chosen');
    assert.deepEqual(texts('noteNaming'), ['English (C D E)', 'French (Do Ré Mi)']);
    assert.deepEqual(texts('notesSortMode'), ['Sort: default', 'Sort: by color']);
    assert.equal(p.$('notesBox').textContent, 'No notes loaded');
    assert.deepEqual(texts('midiSpeed'), ['Normal (x1)', 'Slow 1 (x0.75)', 'Slow 2 (x0.5)', 'Slow 3 (x0.25)']);
    assert.equal(texts('midiTrackSelect')[0], 'No track');
    assert.equal(p.$('midiValidateBtn').textContent, 'Validate → sequence');
    assert.equal(p.$('themeToggle').textContent, 'Light mode');
    assert.equal(p.win.document.querySelector('[data-i18n="l2_shift"]').textContent, 'MIDI transpose');
    assert.equal(p.win.document.querySelector('[data-i18n="other"]').textContent, 'keep');
    assert.equal(p.$('homeMidiTitle').textContent, 'Import MIDI file');
    assert.equal(p.$('homeTip').textContent, '');
    assert.equal(p.$('seqChainMode').querySelector('option[value="follow"]').textContent, 'Overlay follow');
  });
  p.win.__applyLang('de');
  await t.test('German: Home keys in French, the guitars keep their texts', () => {
    assert.equal(p.$('homeMidiTitle').textContent, 'Importer un fichier MIDI');
    const tone = Object.fromEntries(
      [...p.$('midiTone').querySelectorAll('option')].map((o) => [o.value, o.textContent]),
    );
    assert.equal(tone.flute, 'Flute (concert)');
    assert.equal(tone.soft, 'Weich');
    assert.deepEqual(
      [tone.guitar_clean, tone.guitar_overdrive, tone.guitar_acoustic],
      ['Guitare (clean)', 'Guitare (overdrive)', 'Guitare acoustique'],
    );
  });
  p.win.__applyLang('ar');
  await t.test('Arabic sets the language, not the direction', () => {
    assert.equal(p.win.document.documentElement.getAttribute('lang'), 'ar');
    assert.equal(p.win.document.documentElement.getAttribute('dir'), null);
    assert.equal(p.win.document.body.getAttribute('dir'), null);
  });
  p.close();
});

test('other parts refresh after the static texts, the second group comes last', () => {
  const p = langPage({ stored: 'en' });
  const seen = [];
  // The loop's controls as the practice tools hand them over.
  giveLoopSteps(p.win, {
    updateUI: () =>
      seen.push(['loop', p.win.document.documentElement.getAttribute('lang'), p.$('midiChooseBtn').textContent]),
  });
  p.win.updateViewerHeader = () => seen.push(['header', p.$('homeMidiTitle').textContent]);
  p.win.__applyLang('fr');
  assert.deepEqual(seen, [
    ['loop', 'en', 'Importer MIDI'],
    ['header', 'Import MIDI file'],
  ]);
  p.win.updateViewerHeader = () => {
    throw new Error('header broke');
  };
  const warn = console.warn;
  const warned = [];
  console.warn = (...a) => warned.push(a);
  try {
    p.win.__applyLang('de');
  } finally {
    console.warn = warn;
  }
  assert.equal(warned.length, 1);
  assert.equal(p.$('homeMidiTitle').textContent, 'Importer un fichier MIDI', 'a failing refresh skips only itself');
  p.close();
});

test('the language select: sorted by label, a change switches the language', () => {
  const p = langPage({ stored: 'nl' });
  const select = p.$('langSelect');
  const labels = [...select.options].map((o) => o.textContent);
  assert.equal(labels.length, 13);
  assert.deepEqual(labels, [...labels].sort(new Intl.Collator(undefined, { sensitivity: 'base' }).compare));
  assert.equal(select.value, 'nl');
  select.value = 'ru';
  select.dispatchEvent(new p.win.Event('change'));
  assert.equal(p.win.__carnettoLang, 'ru');
  assert.equal(p.local.getItem('carnettoLang'), 'ru');
  p.win.__applyLang('it');
  assert.equal(select.value, 'ru', '__applyLang does not move the select');
  p.close();
});
