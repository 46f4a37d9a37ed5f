// The language tables as data: every language holds exactly its list of keys, in that order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { LANGUAGE_CODES } from '../../src/i18n/languages.js';
import { TABLES } from '../../src/i18n/tables.js';

const COMMON_KEYS = [
  'theme_dark',
  'theme_light',
  'carnetto_direct',
  'note_placeholder',
  'btn_clear',
  'btn_save',
  'btn_export',
  'btn_import_json',
  'import_json_none',
  'note_naming_anglo',
  'note_naming_fr',
  'notes_none_loaded',
  'sort_default',
  'sort_color',
  'seq_placeholder',
  'btn_seq_apply',
  'btn_seq_erase',
  'btn_seq_single',
  'midi_import',
  'midi_none_file',
  'midi_track_none',
  'midi_speed_normal',
  'midi_speed_slow1',
  'midi_speed_slow2',
  'midi_speed_slow3',
  'tone_sax',
  'tone_alto',
  'tone_soprano',
  'tone_tenor',
  'tone_baritone',
  'tone_bass',
  'tone_flute',
  'tone_soft',
  'tone_bright',
  'l2_tone',
  'l2_shift',
  'l2_min',
  'l2_max',
  'l2_range',
  'l2_validate',
  'validate_btn',
  'range_clamp',
  'range_wrap',
  'midi_prefix',
  'none',
  'dash',
  'meta_track',
  'meta_shift',
  'meta_oct',
  'meta_range',
  'meta_tone',
  'meta_speed',
];
const LOOP_KEYS = [
  'loop_set_start',
  'loop_set_end',
  'loop_off',
  'loop_on',
  'loop_need_points',
  'loop_enabled',
  'loop_disabled',
  'loop_start_set',
  'loop_end_set',
];
const COMMON_EXTENSION = [
  'importInstrument',
  'noFileChosen',
  'soundType',
  'octaveOffset',
  'validate',
  'start',
  'end',
  'loopOff',
  'overlayFollow',
  'exportMIDI',
  'exportPDF',
  'exporting',
];
const EN_FR_EXTENSION = [
  'octave_display_yamaha',
  'octave_display_tomplay',
  'home_quick_start',
  'home_new_grid',
  'home_new_grid_desc',
  'home_demo_midi',
  'home_demo_midi_desc',
  'home_scales',
  'home_scales_desc',
  'home_import_midi',
  'home_import_midi_desc',
  'home_import_modal_title',
  'home_import_modal_file',
  'home_import_modal_choose',
  'home_import_modal_track',
  'home_import_modal_hint',
  'home_import_modal_difficulty',
  'home_import_modal_cancel',
  'home_import_modal_ok',
  'home_carnetto',
  'home_carnetto_desc',
  'home_videos',
  'home_vid_sax_lessons',
  'home_vid_backing_tracks',
  'home_vid_yds_tutorials',
  'home_tip',
];

const EVERY_LANGUAGE = [...COMMON_KEYS, ...COMMON_EXTENSION];
const ENGLISH_AND_FRENCH = [...COMMON_KEYS, ...LOOP_KEYS, ...COMMON_EXTENSION, ...EN_FR_EXTENSION];

test('every language has its list of keys, in order (64 common, 99 in English and French)', async (t) => {
  assert.equal(EVERY_LANGUAGE.length, 64);
  assert.equal(ENGLISH_AND_FRENCH.length, 99);
  const files = readdirSync(new URL('../../src/i18n/lang/', import.meta.url))
    .map((f) => f.replace(/\.json$/, ''))
    .sort();
  assert.deepEqual(files, [...LANGUAGE_CODES].sort(), 'one data file per language, no other');
  for (const code of LANGUAGE_CODES) {
    await t.test(code, () => {
      const want = code === 'en' || code === 'fr' ? ENGLISH_AND_FRENCH : EVERY_LANGUAGE;
      assert.deepEqual(Object.keys(TABLES[code]), want);
      for (const [key, text] of Object.entries(TABLES[code])) {
        assert.equal(typeof text, 'string', key);
        if (key !== 'home_tip') assert.notEqual(text.trim(), '', `${code}.${key} is empty`);
      }
    });
  }
});

test('texts every language shares', () => {
  const spaced = new Set(['de', 'en', 'es', 'fr', 'ja', 'ru', 'zh']);
  for (const code of LANGUAGE_CODES) {
    const table = TABLES[code];
    assert.equal(table.dash, '—', code);
    assert.equal(table.tone_flute, 'Flute (concert)', code);
    assert.equal(table.midi_prefix, spaced.has(code) ? 'MIDI: ' : 'MIDI:', code);
  }
  assert.equal(TABLES.en.home_tip, '');
  assert.equal(TABLES.fr.home_tip, '');
});
