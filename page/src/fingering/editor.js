// The binding editor of the Instrument Setup window: the note field, key clicks on the chart, Save and Clear.
import { call } from '../core/surface.js';
import { markGridNote, renderNotesGrid } from '../core/notes_grid.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { regionsOfNote, setNoteRegions } from './binding.js';
import { maskImgs, regions } from './chart.js';
import { restoreBaselineOnPage } from './chart_sync.js';
import { chartPoint, decodeMask, hitRegion } from './hit_test.js';
import { currentNoteKey, draw, loadSelectionFromNote, selected } from './key_highlight.js';
import { redrawCurrentView } from './redraw.js';
import { setStatus } from '../core/status.js';
import { stopAllPlayback } from '../views/navigation.js';

export const NOTE_INPUT_MS = 80;

const indexList = (ids) => `[${ids.join(', ')}]`;

export function sortedSelection() {
  return [...selected].sort((a, b) => a - b);
}

export function selectionStatus(key) {
  return `Note: ${key || '(vide)'}\nSelection: ${indexList(sortedSelection())}`;
}

export function loadedStatus(key) {
  return `Note: ${key}\nLoaded from JSON -> ${indexList(sortedSelection())}`;
}

/** The note field settled: an empty key clears the selection, a bound key loads its keys, another keeps them. */
export function noteFieldSettled(win) {
  const key = currentNoteKey(win);
  if (!key) {
    selected.clear();
    draw(win);
    setStatus(win, 'Note is empty.');
    markGridNote(win, '');
    return;
  }
  if (regionsOfNote(key) !== null) {
    loadSelectionFromNote(win, key);
    setStatus(win, loadedStatus(key));
    return;
  }
  setStatus(win, `Note: ${key}\nNo entry in JSON. Current selection: ${indexList(sortedSelection())}`);
}

/** A click on the chart in the single-note view toggles the key under it; a click beside every key does nothing. */
export function clickChart(win, ev) {
  if (win.__qb_sequenceMode === true) return;
  const cv = byId(win, 'cv');
  if (!cv) return;
  const { x, y } = chartPoint(ev.clientX, ev.clientY, cv.getBoundingClientRect(), cv.width, cv.height);
  const maskAt = (r) => attempt('fingering hit test', () => decodeMask(win.document, maskImgs.get(r.idx)), null);
  const idx = hitRegion(regions, maskAt, x, y);
  if (idx === null) return;
  if (selected.has(idx)) selected.delete(idx);
  else selected.add(idx);
  draw(win);
  setStatus(win, selectionStatus(currentNoteKey(win)));
}

/** Binds the note of the field to the selected keys, in both forms of the binding. */
export function saveNote(win) {
  const key = currentNoteKey(win);
  if (!key) return void setStatus(win, 'Error: enter a note.');
  const isNew = regionsOfNote(key) === null;
  const ids = sortedSelection();
  setNoteRegions(key, ids);
  setStatus(win, `Saved: ${key} -> ${indexList(ids)}`);
  if (isNew) renderNotesGrid(win);
}

/** Empties the selection, puts the applied chart back, stops playing and goes to the Home view. */
export function clearSelection(win) {
  selected.clear();
  restoreBaselineOnPage(win);
  redrawCurrentView(win);
  setStatus(win, selectionStatus(currentNoteKey(win)));
  stopAllPlayback(win);
  byId(win, 'goHomeBtn')?.click();
  const home = () => call(win, 'showViewerHome');
  home();
  win.setTimeout(home, 0);
  win.setTimeout(home, 50);
}

/** Binds the note field, the chart clicks and the Save and Clear buttons; each element once. */
export function bindEditor(win) {
  const field = byId(win, 'note');
  if (field && !field.dataset.tvBound) {
    field.dataset.tvBound = '1';
    let timer = null;
    field.addEventListener('input', () => {
      if (timer !== null) win.clearTimeout(timer);
      timer = win.setTimeout(() => {
        timer = null;
        attempt('note field', () => noteFieldSettled(win));
      }, NOTE_INPUT_MS);
    });
  }
  byId(win, 'cv')?.addEventListener('click', (ev) => attempt('chart click', () => clickChart(win, ev)));
  byId(win, 'save')?.addEventListener('click', () => attempt('save note', () => saveNote(win)));
  byId(win, 'clear')?.addEventListener('click', () => attempt('clear selection', () => clearSelection(win)));
}
