// The key-zoom pulse of a tile: its keys swell once and settle, redrawn on every frame until the pulse ends.
import { attempt } from '../core/report.js';
import { regionsOfNote } from '../fingering/binding.js';
import { pulseScale, pulseTiming } from './pulse_math.js';

const tokens = new Map();

function now(win) {
  return win.performance?.now?.() ?? Date.now();
}

/** The scale of the keys of tile `idx` now; 1 without a running pulse. */
export function tileKeyScale(win, idx) {
  return pulseScale(win.__tvPastillePulseStates?.[idx], now(win));
}

function redraw(win, idx) {
  if (win.getSeqChainMode?.() === 'snap') {
    const items = win.lastSeqItems ?? [];
    const at = win.findSeqIdxForTime?.(win.getCurrentPlayheadSec?.() ?? 0);
    const current = Math.min(Math.max(0, at >= 0 ? at : idx), Math.max(0, items.length - 1));
    win.drawSequenceSnapWindow(items, current);
    win.showSeqHighlightForIdx(current);
    return;
  }
  const p = win.lastSeqPlacedByIdx?.[idx];
  if (p) win.__tvDrawTileNow?.(idx, p.x, p.y - (win.__seqVirtual ? win.__seqVirtualY0 : 0));
}

export function pulseKeysAtSeqIdx(win, idx, ms, noteKey) {
  if (!win.sequenceMode || !win.lastSeqPlacedByIdx?.[idx]) return;
  const item = win.lastSeqItems?.[idx];
  const note = win.normalizeNoteKey(String(noteKey || (item && typeof item === 'object' ? item.note : item) || ''));
  if (!regionsOfNote(note)?.length) return;
  const token = (Date.now() + Math.random()).toString(36);
  tokens.set(idx, token);
  win.__tvPastillePulseStates ??= {};
  const state = { token, note, ...pulseTiming(ms, now(win)) };
  win.__tvPastillePulseStates[idx] = state;
  const frame = () => {
    if (tokens.get(idx) !== token) return;
    const cur = win.__tvPastillePulseStates?.[idx];
    if (cur !== state) {
      tokens.delete(idx);
      attempt('pulse: redraw', () => redraw(win, idx));
      return;
    }
    if (now(win) >= state.holdEnd) {
      delete win.__tvPastillePulseStates[idx];
      tokens.delete(idx);
      return;
    }
    if (!attempt('pulse: redraw', () => { redraw(win, idx); return true; })) delete win.__tvPastillePulseStates[idx];
    win.requestAnimationFrame(frame);
  };
  attempt('pulse: redraw', () => redraw(win, idx));
  win.requestAnimationFrame(frame);
}
