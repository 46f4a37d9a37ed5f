// The sequence page of the sequence tests with the notes grid and the editing area installed, the grid's style
// sheet in the head, and the canvas measured at its own size (one canvas unit per CSS pixel).
import { readFileSync } from 'node:fs';
import { sequencePage } from '../../sequence/support/page.mjs';
import { installGrid } from '../../../src/grid/install.js';

const GRID_CSS = readFileSync(new URL('../../../styles/grid.css', import.meta.url), 'utf8');

/** Gives `el` a fixed client rectangle (happy-dom lays nothing out). */
export function placeAt(el, { left = 0, top = 0, width, height }) {
  el.getBoundingClientRect = () => ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top });
}

export function editingPage(opts = {}) {
  const p = sequencePage(opts);
  const style = p.win.document.createElement('style');
  style.textContent = GRID_CSS;
  p.win.document.head.append(style);
  const previews = [];
  Object.assign(p.win, {
    startNotePreviewHoldByName: (key) => previews.push(['hold', key]),
    stopNotePreviewHold: () => previews.push(['stop']),
    loadSelectionFromNote: () => {},
  });
  installGrid(p.win);
  const measure = () => {
    const cv = p.$('cv');
    placeAt(cv, { width: cv.width, height: cv.height });
    placeAt(p.$('canvasWrap'), { width: cv.width, height: cv.height + 200 });
  };
  const pointer = (type, target, x, y, extra = {}) => target.dispatchEvent(new p.win.PointerEvent(type,
    { clientX: x, clientY: y, bubbles: true, cancelable: true, isPrimary: true, pointerType: 'mouse', button: 0, ...extra }));
  /** The centre of tile `idx` in client coordinates. */
  const tileCentre = (idx) => {
    const pl = p.win.lastSeqPlacedByIdx[idx];
    return [pl.x + 20, pl.y + 20];
  };
  const notes = () => p.win.lastSeqItems.map((i) => (typeof i === 'object' ? [i.note, i.startTicks, i.durTicks] : i));
  return { ...p, previews, measure, pointer, tileCentre, notes };
}
