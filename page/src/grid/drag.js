// Dragging a note from the grid onto the sequence: a ghost label follows the pointer, the tile under it is
// highlighted (in hand entry the highlight stays put behind a lock), and the release inserts or appends the note.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { tileAtClient } from '../editing/hit.js';
import { insertAfterTile } from '../editing/insert.js';
import { dropNoteOnViewer } from '../sequence/view.js';
import { displayNoteName } from './render.js';
import { getPreferredSequenceFocusIdx } from '../playback/seek.js';
import { isHandEntryContext } from '../handentry/context.js';

const MISSING_DUR = 216;
const GHOST_STYLE = {
  position: 'fixed',
  left: '0px',
  top: '0px',
  padding: '6px 10px',
  borderRadius: '10px',
  border: '1px solid rgba(255,255,255,0.32)',
  background: 'rgba(20,20,24,0.92)',
  color: '#fff',
  fontSize: '13px',
  fontWeight: '600',
  boxShadow: '0 8px 24px rgba(0,0,0,0.35)',
  zIndex: '2147483647',
  pointerEvents: 'none',
  transform: 'translate(-50%, -50%)',
  whiteSpace: 'nowrap',
};

function stableIdx(win) {
  const preferred = Number(getPreferredSequenceFocusIdx(win));
  if (preferred >= 0) return preferred;
  const live = Number(win.__tvVezezoDoriLiveFocusIdx);
  return live >= 0 ? live : 0;
}

function moveGhost(ghost, x, y) {
  const h = ghost.offsetHeight || 28;
  ghost.style.left = `${x}px`;
  ghost.style.top = `${y - 1.2 * h}px`;
}

/** Starts a drag of `key` at a client point; answers { move, end }. */
export function startNoteDrag(win, key, x, y) {
  const ghost = win.document.createElement('div');
  ghost.className = 'qbNoteDragGhost';
  Object.assign(ghost.style, GHOST_STYLE);
  ghost.textContent = String(displayNoteName(win, key));
  win.document.body.append(ghost);
  moveGhost(ghost, x, y);
  const handEntry = isHandEntryContext(win);
  const stable = handEntry ? stableIdx(win) : -1;
  if (handEntry) {
    win.__tvVezezoDoriGridDragActive = true;
    win.__tvVezezoDoriGridDragStableIdx = stable;
  }
  const move = (cx, cy) => {
    moveGhost(ghost, cx, cy);
    if (handEntry || !win.sequenceMode) return;
    const idx = tileAtClient(win, cx, cy, { onCanvasOnly: true });
    if (idx >= 0) call(win, 'showSeqHighlightForIdx', idx);
  };
  const end = (cx, cy) => {
    ghost.remove();
    const at = attempt('grid: note drop', () => dropAt(win, key, cx, cy)) ?? -1;
    if (handEntry) win.__tvVezezoDoriGridDragActive = false;
    if (at >= 0) return highlightNew(win, at, handEntry);
    if (handEntry && (win.lastSeqItems?.length ?? 0) > 0) call(win, 'showSeqHighlightForIdx', stable);
    return -1;
  };
  return { move, end };
}

function insideWrap(win, x, y) {
  const r = byId(win, 'canvasWrap')?.getBoundingClientRect();
  return Boolean(r) && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

/** The index of the new tile, or -1. */
function dropAt(win, key, x, y) {
  const idx = win.sequenceMode ? tileAtClient(win, x, y, { onCanvasOnly: true }) : -1;
  if (idx >= 0) return insertAfterTile(win, idx, key, { missingDur: MISSING_DUR });
  if (!win.sequenceMode || !insideWrap(win, x, y)) return -1;
  const before = win.lastSeqItems?.length ?? 0;
  dropNoteOnViewer(win, key);
  const after = win.lastSeqItems?.length ?? 0;
  return after > before ? after - 1 : -1;
}

function highlightNew(win, idx, handEntry) {
  if (handEntry) win.__tvVezezoDoriLiveFocusIdx = idx;
  call(win, 'showSeqHighlightForIdx', idx);
  if (handEntry) {
    win.requestAnimationFrame(() => {
      if (!win.__tvVezezoDoriGridDragActive) call(win, 'showSeqHighlightForIdx', idx);
    });
  }
  return idx;
}
