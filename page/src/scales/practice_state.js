// The practice choices of the scale practice dialog, in memory only: difficulty (speed), loop, the practice mode
// with the speed it replaced, and the scale chosen in the dialog and not yet loaded.
import { byId } from '../core/dom.js';

export const DIFF_TO_SPEED = { easy: '0.25', normal: '0.75', hard: '1' };
const DEFAULTS = { difficulty: 'normal', loop: true, active: false, prevSpeed: null, pendingRel: '', pendingLabel: '' };

/** The window's practice record, created with its defaults and normalised at every access. */
export function practiceState(win) {
  let st = win.__tvScalePracticeState;
  if (!st || typeof st !== 'object') st = win.__tvScalePracticeState = { ...DEFAULTS };
  const diff = String(st.difficulty ?? '').toLowerCase();
  st.difficulty = Object.hasOwn(DIFF_TO_SPEED, diff) ? diff : 'normal';
  st.loop = Boolean(st.loop);
  if (typeof st.active !== 'boolean') st.active = false;
  st.pendingRel = String(st.pendingRel ?? '');
  st.pendingLabel = String(st.pendingLabel ?? '');
  return st;
}

/** Sets the speed select as a player would (a bubbling "change"), unless it is missing or already there. */
export function applySpeed(win, value) {
  const sel = byId(win, 'midiSpeed');
  if (!sel || sel.value === value) return;
  sel.value = value;
  sel.dispatchEvent(new win.Event('change', { bubbles: true }));
}

/** A file's label: its name without ".mid" or ".midi". */
export const labelOf = (pathOrName) =>
  String(pathOrName ?? '')
    .split('/')
    .pop()
    .replace(/\.midi?$/i, '');
