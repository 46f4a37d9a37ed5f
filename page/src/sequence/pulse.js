// The key-zoom pulse of a tile: its keys swell once and settle, the tile redrawn on each frame while its keys move.
// In Play mode only the tile and the span around it are drawn again, never the whole strip.
import { attempt, report } from '../core/report.js';
import { regionsOfNote } from '../fingering/binding.js';
import { pulseScale, pulseTiming } from './pulse_math.js';
import { redrawStripAround } from './tiles.js';
import { drawTileNow } from './tile_draw.js';
import { getSeqChainMode } from '../core/zoom.js';
import { normalizeNoteKey } from '../fingering/note_key.js';

const tokens = new Map();

function now(win) {
  return win.performance?.now?.() ?? Date.now();
}

/** The scale of the keys of tile `idx` now; 1 without a running pulse. */
export function tileKeyScale(win, idx) {
  return pulseScale(win.__tvPastillePulseStates?.[idx], now(win));
}

function redraw(win, idx) {
  if (getSeqChainMode(win) === 'snap') return void redrawStripAround(win, idx);
  const p = win.lastSeqPlacedByIdx?.[idx];
  if (p) drawTileNow(win, idx, p.x, p.y - (win.__seqVirtual ? win.__seqVirtualY0 : 0));
}

/** Redraws tile `idx` for a frame of its pulse; a failure is reported, and answers false. */
function redrawn(win, idx) {
  try {
    redraw(win, idx);
    return true;
  } catch (error) {
    report('pulse: redraw', error);
    return false;
  }
}

export function pulseKeysAtSeqIdx(win, idx, ms, noteKey) {
  if (!win.sequenceMode || !win.lastSeqPlacedByIdx?.[idx]) return;
  const item = win.lastSeqItems?.[idx];
  const note = normalizeNoteKey(String(noteKey || (item && typeof item === 'object' ? item.note : item) || ''));
  if (!regionsOfNote(note)?.length) return;
  const token = (Date.now() + Math.random()).toString(36);
  tokens.set(idx, token);
  win.__tvPastillePulseStates ??= {};
  const state = { token, note, ...pulseTiming(ms, now(win)) };
  win.__tvPastillePulseStates[idx] = state;
  let drawnScale = tileKeyScale(win, idx);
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
      if (drawnScale !== 1) attempt('pulse: redraw', () => redraw(win, idx));
      return;
    }
    const scale = tileKeyScale(win, idx);
    if (scale !== drawnScale) {
      drawnScale = scale;
      if (!redrawn(win, idx)) delete win.__tvPastillePulseStates[idx];
    }
    win.requestAnimationFrame(frame);
  };
  attempt('pulse: redraw', () => redraw(win, idx));
  win.requestAnimationFrame(frame);
}
