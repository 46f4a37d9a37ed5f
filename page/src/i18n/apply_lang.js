// The language switch: stores the code, rewrites the static texts of the page's elements, and asks the parts that
// write their own texts to refresh them.
import { languageCode } from './languages.js';
import { setEmptyState, setNotesBoxEmptyLine, setOptions, setPlaceholder, setText, setToneOptions } from './relabel.js';

const text = (key) => (el, t) => setText(el, t(key));
const placeholder = (key) => (el, t) => setPlaceholder(el, t(key));
const emptyState = (key) => (el, t) => setEmptyState(el, t, key);

/** Rewritten before the refreshes of other parts, in this order. */
export const FIRST_GROUP = [
  ['note', placeholder('note_placeholder')],
  ['clear', text('btn_clear')],
  ['save', text('btn_save')],
  ['export', text('btn_export')],
  ['importJsonBtn', text('btn_import_json')],
  ['importJsonName', emptyState('import_json_none')],
  ['noteNaming', (el, t) => setOptions(el, t, ['note_naming_anglo', 'note_naming_fr'])],
  ['notesSortMode', (el, t) => setOptions(el, t, ['sort_default', 'sort_color'], 0)],
  ['octaveDisplayMode', (el, t) => setOptions(el, t, ['octave_display_yamaha', 'octave_display_tomplay'], 0)],
  ['notesBox', (el, t) => setNotesBoxEmptyLine(el, t)],
  ['noteSequence', placeholder('seq_placeholder')],
  ['applySequence', text('btn_seq_apply')],
  ['eraseSequence', text('btn_seq_erase')],
  ['midiChooseBtn', text('midi_import')],
  ['midiLoadBtn', emptyState('midi_none_file')],
  [
    'midiTrackSelect',
    (el, t) => {
      const first = el.querySelector('option');
      if (first && first.value === '') first.textContent = t('midi_track_none');
    },
  ],
  [
    'midiSpeed',
    (el, t) => setOptions(el, t, ['midi_speed_normal', 'midi_speed_slow1', 'midi_speed_slow2', 'midi_speed_slow3']),
  ],
  ['midiTone', (el, t) => setToneOptions(el, t)],
  ['midiValidateBtn', text('validate_btn')],
];

/** Rewritten last; each sets the element's whole text. */
export const SECOND_GROUP = [
  ['importInstrumentBtn', text('importInstrument')],
  ['importInstrumentName', emptyState('noFileChosen')],
  ['loopSetStartBtn', text('start')],
  ['loopSetEndBtn', text('end')],
  ['exportMidiBtn', text('exportMIDI')],
  ['exportPdfBtn', text('exportPDF')],
  ['homeQuickStartTitle', text('home_quick_start')],
  ['homeNewGridLbl', text('home_new_grid')],
  ['homeScalesLbl', text('home_scales')],
  ['homeImportMidiLbl', text('home_import_midi')],
  ['homeFingeringLbl', text('home_carnetto')],
  ['homeTip', text('home_tip')],
  ['homeMidiTitle', text('home_import_modal_title')],
  ['homeMidiFileLabel', text('home_import_modal_file')],
  ['homeMidiChoose', text('home_import_modal_choose')],
  ['homeMidiTrackLabel', text('home_import_modal_track')],
  ['homeMidiHint', text('home_import_modal_hint')],
  ['homeMidiDifficultyLabel', text('home_import_modal_difficulty')],
  ['homeMidiCancel', text('home_import_modal_cancel')],
  ['homeMidiOk', text('home_import_modal_ok')],
  [
    'seqChainMode',
    (el, t) => {
      const follow = el.querySelector('option[value="follow"]');
      if (follow) follow.textContent = t('overlayFollow');
    },
  ],
];

const CAPTION_KEYS = ['l2_tone', 'l2_shift', 'l2_validate'];

function rewrite(doc, rows, t, report) {
  for (const [id, apply] of rows) {
    const el = doc.getElementById(id);
    if (!el) continue;
    try {
      apply(el, t);
    } catch (error) {
      report(`relabel ${id}`, error);
    }
  }
}

/**
 * Switches the page to `lang` (any code outside the 13 becomes "en"). `deps` gives the lookup `t`, the setter of
 * the current language, the storage write and the refreshes of other parts: `refresh(name)` runs one of
 * "updateLoopUI", "updateThemeToggleLabel", "updateViewerHeader" when the page has it.
 */
export function applyLang(win, lang, { t, setLang, store, refresh, report }) {
  const code = languageCode(lang);
  const doc = win.document;
  setLang(code);
  store(code);
  rewrite(doc, FIRST_GROUP, t, report);
  refresh('updateLoopUI');
  doc.documentElement.setAttribute('lang', code);
  refresh('updateThemeToggleLabel');
  refresh('updateViewerHeader');
  for (const el of doc.querySelectorAll('[data-i18n]')) {
    const key = el.getAttribute('data-i18n');
    if (CAPTION_KEYS.includes(key)) el.textContent = t(key);
  }
  rewrite(doc, SECOND_GROUP, t, report);
  return code;
}
