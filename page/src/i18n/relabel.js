// The ways a static text is rewritten: an element's text, its placeholder, options of a select, and a label that
// is rewritten only while it shows its empty state.
import { textsInEveryLanguage } from './translate.js';

export const setText = (el, text) => {
  el.textContent = text;
};

export const setPlaceholder = (el, text) => {
  el.placeholder = text;
};

/** Rewrites the first options of a select, key by key, when it has at least `least` options. */
export function setOptions(el, t, keys, least = keys.length) {
  const options = el.options ?? el.querySelectorAll('option');
  if (options.length < least) return;
  keys.forEach((key, i) => {
    if (options[i]) options[i].textContent = t(key);
  });
}

/**
 * Relabels an empty-state label (a file name's place before a file is chosen). It counts as empty while its text
 * is that key's text in any language, or while it is blank and marked empty; a label that shows anything else
 * (a loaded file's name) keeps its text and loses the mark.
 */
export function setEmptyState(el, t, key) {
  const shown = String(el.textContent ?? '').trim();
  const empty = textsInEveryLanguage(key).includes(shown) || (shown === '' && el.dataset.empty === '1');
  if (empty) {
    el.textContent = t(key);
    el.dataset.empty = '1';
  } else if (el.dataset.empty === '1') {
    el.dataset.empty = '0';
  }
}

/** The grid's "no notes" line: its only `.small` element, when that reads the empty text. */
export function setNotesBoxEmptyLine(box, t) {
  const smalls = box.querySelectorAll('.small');
  if (smalls.length !== 1) return;
  const shown = String(smalls[0].textContent ?? '');
  if (shown.includes('Aucune note') || textsInEveryLanguage('notes_none_loaded').includes(shown.trim())) {
    smalls[0].textContent = t('notes_none_loaded');
  }
}

const TONE_VALUES = new Set(['sax', 'alto', 'soprano', 'tenor', 'baritone', 'bass', 'flute', 'soft', 'bright']);

/** Tone options by value; options with other values (the guitars) keep their text. */
export function setToneOptions(el, t) {
  for (const option of el.querySelectorAll('option')) {
    if (TONE_VALUES.has(option.value)) option.textContent = t(`tone_${option.value}`);
  }
}
