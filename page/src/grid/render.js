// The notes grid `notesBox`: one button per key of the fingering map, in the chosen order and naming; the active
// button; selecting a note (its fingering, the status line, the mark).
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { noteNameToMidi } from '../sound/note_names.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { loadSelectionFromNote } from '../fingering/key_highlight.js';
import { displayName, noteLetter, sortedNotes, sortedNotesByColor } from './names.js';
import { setStatus } from '../core/status.js';
import { getSaxKey } from '../core/sax_key.js';

const ALTO_HIGHEST = 81;
const OTHER_HIGHEST = 127;
const EMPTY_TEXT = 'No note loaded';
export const OCTAVE_KEY = 'tvOctaveDisplayMode';

const noteMapOf = (win) => win.__tvFingering?.noteMap ?? {};

/** 1 when the octave display is "middle C = C4" (the default), else 0; the stored value wins over the select. */
export function getOctaveDisplayOffset(win) {
  const stored = attempt('grid: stored octave display', () => win.localStorage.getItem(OCTAVE_KEY)) ?? null;
  const select = byId(win, 'octaveDisplayMode');
  if (stored && select && select.value !== stored) select.value = stored;
  const mode = stored || select?.value || 'tomplay';
  return mode === 'tomplay' ? 1 : 0;
}

export function displayNoteName(win, note) {
  const naming = byId(win, 'noteNaming')?.value === 'fr' ? 'fr' : 'anglo';
  return displayName(note, { naming, offset: getOctaveDisplayOffset(win) });
}

/** The key a button stands for: the key the colour menu stamped, else its own, else its text. */
export function noteItemKey(el) {
  return normalizeNoteKey(String(el?.dataset?.qbNoteOriginal || el?.dataset?.note || el?.textContent || ''));
}

function highestShown(win) {
  const key = getSaxKey(win) || byId(win, 'saxKeySettings')?.value || 'alto';
  return key === 'alto' ? ALTO_HIGHEST : OTHER_HIGHEST;
}

export function renderNotesList(win) {
  const box = byId(win, 'notesBox');
  if (!box) return;
  box.replaceChildren();
  const highest = highestShown(win);
  const keys = Object.keys(noteMapOf(win));
  const sorted = byId(win, 'notesSortMode')?.value === 'default' ? sortedNotes(keys) : sortedNotesByColor(keys);
  if (!sorted.length) {
    const line = win.document.createElement('div');
    line.className = 'small';
    line.textContent = EMPTY_TEXT;
    box.append(line);
    return;
  }
  const active = box.__qbActiveNoteKey ?? '';
  box.__qbActiveNoteEl = null;
  for (const key of sorted) {
    const midi = noteNameToMidi(key);
    if (Number.isFinite(midi) && midi > highest) continue;
    const el = win.document.createElement('div');
    el.className = `note-item note-${noteLetter(key)}`;
    el.textContent = displayNoteName(win, key);
    el.dataset.note = key;
    el.draggable = false;
    if (active && normalizeNoteKey(key) === active) {
      el.classList.add('active');
      box.__qbActiveNoteEl = el;
    }
    box.append(el);
  }
}

export function highlightActiveNote(win, note) {
  const box = byId(win, 'notesBox');
  if (!box) return;
  const key = normalizeNoteKey(String(note ?? ''));
  const current = box.__qbActiveNoteEl;
  if (current && box.contains(current)) {
    if (noteItemKey(current) === key) return;
    current.classList.remove('active');
  }
  const next = [...box.querySelectorAll('.note-item')].find((el) => noteItemKey(el) === key) ?? null;
  next?.classList.add('active');
  box.__qbActiveNoteEl = next;
  box.__qbActiveNoteKey = next ? key : '';
}

/** Shows the note's fingering, writes the status line and marks the button. */
export function selectNote(win, key) {
  const field = byId(win, 'note');
  if (field) field.value = key;
  loadSelectionFromNote(win, key);
  const regions = [...(win.__tvFingering?.selected ?? [])].sort((a, b) => a - b);
  setStatus(win, `Note: ${key}\nLoaded from JSON -> [${regions.join(', ')}]`);
  highlightActiveNote(win, key);
}

export function refreshSeqNoteLabel(win) {
  const label = byId(win, 'seqNoteLabel');
  if (!label?.classList.contains('active')) return;
  label.textContent = String(displayNoteName(win, label.getAttribute('data-raw') ?? label.textContent));
}
