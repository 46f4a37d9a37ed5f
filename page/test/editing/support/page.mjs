// The sequence page of the sequence tests with the notes grid and the editing area installed, the grid's style
// sheet in the head, and the canvas measured at its own size (one canvas unit per CSS pixel).
import { readFileSync } from 'node:fs';
import { sequencePage } from '../../sequence/support/page.mjs';
import { installGrid } from '../../../src/grid/install.js';
import { installEditing } from '../../../src/editing/install.js';
import { PRESET_NOTE_TO_REGIONS } from '../../../src/fingering/preset_binding.js';
import { noteMap } from '../../../src/fingering/binding.js';
import { canvasUnits } from '../../../src/sequence/canvas_units.js';

const GRID_CSS = readFileSync(new URL('../../../styles/grid.css', import.meta.url), 'utf8');

/** Gives `el` a fixed client rectangle (happy-dom lays nothing out). */
export function placeAt(el, { left = 0, top = 0, width, height }) {
  el.getBoundingClientRect = () => ({
    left,
    top,
    width,
    height,
    right: left + width,
    bottom: top + height,
    x: left,
    y: top,
  });
}

export function editingPage(opts = {}) {
  const p = sequencePage(opts);
  const layer = p.win.document.createElement('div');
  layer.id = 'seqMultiHighlights';
  p.$('canvasWrap').append(layer);
  const style = p.win.document.createElement('style');
  style.textContent = GRID_CSS;
  p.win.document.head.append(style);
  p.win.__tvFingering = {
    get noteMap() {
      return noteMap;
    },
    PRESET_NOTE_TO_REGIONS,
    selected: new Set(),
  };
  installGrid(p.win);
  installEditing(p.win);
  p.domContentLoaded();
  const measure = () => {
    const { w, h } = canvasUnits(p.$('cv'));
    placeAt(p.$('cv'), { width: w, height: h });
    placeAt(p.$('canvasWrap'), { width: w, height: h + 200 });
  };
  const pointer = (type, target, x, y, extra = {}) =>
    target.dispatchEvent(
      new p.win.PointerEvent(type, {
        clientX: x,
        clientY: y,
        bubbles: true,
        cancelable: true,
        isPrimary: true,
        pointerType: 'mouse',
        button: 0,
        ...extra,
      }),
    );
  /** The centre of tile `idx` in client coordinates. */
  const tileCentre = (idx) => {
    const pl = p.win.lastSeqPlacedByIdx[idx];
    return [pl.x + 20, pl.y + 20];
  };
  const notes = () => p.win.lastSeqItems.map((i) => (typeof i === 'object' ? [i.note, i.startTicks, i.durTicks] : i));
  const mouse = (type, target, x, y, extra = {}) =>
    target.dispatchEvent(
      new p.win.MouseEvent(type, { clientX: x, clientY: y, bubbles: true, cancelable: true, button: 0, ...extra }),
    );
  const key = (k, extra = {}, target = p.win.document.activeElement ?? p.win.document.body) => {
    const ev = new p.win.KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...extra });
    target.dispatchEvent(ev);
    return ev.defaultPrevented;
  };
  /** Shows `recs` ([note, onset, length]) as the timed list of the sequence view, measured. */
  const showTimed = (recs) => {
    p.show(recs.map((r) => r[0]).join(' '));
    p.win.lastSeqItems.splice(
      0,
      Infinity,
      ...recs.map(([note, startTicks, durTicks]) => ({ note, startTicks, durTicks })),
    );
    p.win.rerenderAfterEdit(0);
    measure();
  };
  const click = (idx, extra = {}) => mouse('click', p.$('cv'), ...tileCentre(idx), extra);
  const rightClick = (idx) => {
    mouse('mousedown', p.$('cv'), ...tileCentre(idx), { button: 2 });
    mouse('contextmenu', p.$('cv'), ...tileCentre(idx), { button: 2 });
  };
  const selected = () => [...p.win.__seqSel.set].sort((a, b) => a - b);
  return { ...p, measure, pointer, mouse, key, tileCentre, notes, showTimed, click, rightClick, selected };
}
