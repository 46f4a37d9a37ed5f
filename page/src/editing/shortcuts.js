// The document's editing shortcuts, ahead of every other key listener: Ctrl+C, Ctrl+V, Ctrl+A and Delete act on
// the shown sequence while the focus is not in a text field; Ctrl+Z undoes wherever the focus is not in a field.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { sequenceActive, tileAtClient } from './hit.js';
import { menuIdx } from './menu.js';
import { copySelection, copyTile, clipHasNotes, pasteAfterIdx } from './clipboard.js';
import { selState, showSeqMultiSelection, sortedSelection } from './selection.js';
import { deleteNote, deleteSelection } from './menu_actions.js';

const isMac = (win) => /Mac|iPhone|iPad/.test(String(win.navigator?.platform ?? ''));
const inField = (el) => Boolean(el) && ['INPUT', 'TEXTAREA'].includes(el.tagName);
const editable = (el) => inField(el) || Boolean(el?.isContentEditable);
const lastClicked = (win) => (Number.isInteger(win.__qbKbLastIdx) ? win.__qbKbLastIdx : -1);

function stop(ev) {
  ev.preventDefault();
  ev.stopPropagation();
}

function onCopy(win, ev) {
  stop(ev);
  if (selState(win).set.size > 0) copySelection(win, { withVib: true });
  else if (lastClicked(win) >= 0) copyTile(win, lastClicked(win), { withVib: false });
  if (clipHasNotes(win)) byId(win, 'seqCopyPasteRow')?.classList.remove('onlyCopy');
}

function onPaste(win, ev) {
  stop(ev);
  if (!clipHasNotes(win)) return;
  const sel = sortedSelection(win);
  const target = menuIdx(win) >= 0 ? menuIdx(win) : sel.length ? sel.at(-1) : lastClicked(win);
  if (target >= 0) pasteAfterIdx(win, target);
}

function onSelectAll(win, ev) {
  const n = win.lastSeqItems.length;
  stop(ev);
  const sel = selState(win);
  sel.set = new Set(Array.from({ length: n }, (_, i) => i));
  sel.anchor = 0;
  win.seqSelectedIndex = n - 1;
  win.__qbKbLastIdx = n - 1;
  showSeqMultiSelection(win);
}

function onDelete(win, ev) {
  stop(ev);
  const sel = sortedSelection(win);
  if (sel.length >= 2) return deleteSelection(win);
  const idx = sel.length === 1 ? sel[0] : lastClicked(win);
  if (idx < 0) return;
  win.ctxIdx = idx;
  deleteNote(win);
}

/** Handles one keydown; answers true when it was an editing shortcut. */
export function onKeyDown(win, ev) {
  const mod = isMac(win) ? ev.metaKey : ev.ctrlKey;
  const key = String(ev.key ?? '').toLowerCase();
  const focus = win.document.activeElement;
  if (mod && key === 'z' && !inField(focus)) {
    if (win.__qbUndo.restore()) ev.preventDefault();
    return true;
  }
  if (!sequenceActive(win) || editable(focus)) return false;
  if (mod && key === 'c') return (onCopy(win, ev), true);
  if (mod && key === 'v') return (onPaste(win, ev), true);
  if (mod && key === 'a') return (onSelectAll(win, ev), true);
  if (['delete', 'backspace', 'del'].includes(key)) return (onDelete(win, ev), true);
  return false;
}

export function bindShortcuts(win) {
  win.document.addEventListener('keydown', (ev) => attempt('editing shortcuts', () => onKeyDown(win, ev)), true);
  const remember = (ev) => {
    const idx = tileAtClient(win, ev.clientX, ev.clientY);
    if (idx >= 0) win.__qbKbLastIdx = idx;
  };
  byId(win, 'cv')?.addEventListener('mousedown', remember, true);
  byId(win, 'cv')?.addEventListener('contextmenu', remember, true);
}
