// The binding as a file: export of the raw binding as note_to_regions.json and import of such a file.
import { markGridNote, renderNotesGrid } from '../core/notes_grid.js';
import { byId } from '../core/dom.js';
import { attemptAsync } from '../core/report.js';
import { saveText } from '../core/save_text.js';
import { noteMapRaw, rawBindingCopy, rebuildNormalizedMap } from './binding.js';
import { loadedStatus } from './editor.js';
import { showFileName } from './file_name_line.js';
import { currentNoteKey, loadSelectionFromNote } from './key_highlight.js';
import { setStatus } from '../core/status.js';

export const BINDING_FILE = 'note_to_regions.json';
const FAILED = 'Binding JSON import failed: ';

/** Makes `value` the binding (an object; an array gives an empty one) and reloads the note of the field. */
export function applyBindingValue(win, value) {
  if (typeof value !== 'object' || value === null) throw new Error('Invalid JSON');
  rebuildNormalizedMap(value);
  renderNotesGrid(win);
  setStatus(win, 'Binding JSON imported. Enter a note to load its selection.');
  const key = currentNoteKey(win);
  if (!key) return;
  loadSelectionFromNote(win, key);
  markGridNote(win, key);
  setStatus(win, loadedStatus(key));
}

/** Imports a binding file's text; a failure keeps the binding and says why on the status line. */
export function importBindingText(win, text) {
  try {
    applyBindingValue(win, JSON.parse(text));
    return true;
  } catch (error) {
    setStatus(win, FAILED + (error?.message ?? String(error)));
    return false;
  }
}

/** Imports a binding object (a copy of it); `label` names it on the binding's file line. */
export async function applyCarnettoJsonObject(win, obj, label) {
  try {
    const copy = obj === undefined ? undefined : JSON.parse(JSON.stringify(obj));
    applyBindingValue(win, copy);
    if (label) showFileName(win, byId(win, 'importJsonName'), String(label), 'import_json_none');
    return true;
  } catch (error) {
    setStatus(win, FAILED + (error?.message ?? String(error)));
    return false;
  }
}

export function currentCarnettoJson() {
  return rawBindingCopy();
}

/** Writes the raw binding, indented by 2 spaces; under the host a cancelled dialog writes nothing. */
export function exportBinding(win) {
  return saveText(win, BINDING_FILE, JSON.stringify(noteMapRaw, null, 2), 'application/json');
}

async function importChosenFile(win, input) {
  const file = input.files?.[0] ?? null;
  showFileName(win, byId(win, 'importJsonName'), file?.name ?? '', 'import_json_none');
  if (!file) return;
  try {
    importBindingText(win, await file.text());
  } catch (error) {
    setStatus(win, FAILED + (error?.message ?? String(error)));
  } finally {
    input.value = '';
  }
}

export function bindBindingFile(win) {
  const input = byId(win, 'importFile');
  byId(win, 'importJsonBtn')?.addEventListener('click', () => input?.click());
  input?.addEventListener('change', () => importChosenFile(win, input));
  byId(win, 'export')?.addEventListener('click', () => attemptAsync('export fingering', () => exportBinding(win)));
}
