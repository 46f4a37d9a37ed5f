// A note name dropped as text on a tile (from another application or a text field) goes in after that tile; a
// drop beside the tiles is left to the viewer's own drop, which appends.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { tileAtClient } from './hit.js';
import { insertAfterTile } from './insert.js';
import { isHandEntryContext } from '../handentry/context.js';
import { normalizeNoteKey } from '../fingering/note_key.js';
import { rerenderAfterEdit } from '../sequence/commit.js';

export function setOverlayCurrentIndex(win, idx) {
  if (typeof win.showSeqHighlightForIdx === 'function') return void call(win, 'showSeqHighlightForIdx', idx);
  rerenderAfterEdit(win, idx);
}

function onDragOver(win, ev) {
  if (!(win.lastSeqPlaced?.length > 0)) return;
  ev.preventDefault();
  if (ev.dataTransfer) ev.dataTransfer.dropEffect = 'copy';
  if (isHandEntryContext(win) && win.__tvVezezoDoriGridDragActive) return;
  const idx = tileAtClient(win, ev.clientX, ev.clientY);
  if (idx >= 0) setOverlayCurrentIndex(win, idx);
}

function onDrop(win, ev) {
  if (!Array.isArray(win.lastSeqItems) || !win.lastSeqItems.length) return;
  ev.preventDefault();
  const key = normalizeNoteKey(String(ev.dataTransfer?.getData('text/plain') ?? '').trim());
  if (!key) return;
  const i = tileAtClient(win, ev.clientX, ev.clientY);
  if (i < 0) return;
  ev.stopPropagation();
  const at = insertAfterTile(win, i, key);
  if (at < 0 || !isHandEntryContext(win)) return;
  win.__tvVezezoDoriGridDragActive = false;
  win.__tvVezezoDoriGridDragStableIdx = at;
  win.__tvVezezoDoriLiveFocusIdx = at;
  const focus = () => {
    if (!win.__tvVezezoDoriGridDragActive) call(win, 'showSeqHighlightForIdx', at);
  };
  focus();
  win.requestAnimationFrame(focus);
}

export function bindTextDrop(win) {
  const cv = byId(win, 'cv');
  cv?.addEventListener('dragover', (ev) => attempt('text drop: over', () => onDragOver(win, ev)));
  cv?.addEventListener('drop', (ev) => attempt('text drop', () => onDrop(win, ev)));
}
