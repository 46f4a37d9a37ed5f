// Where a recording continues: the live clock starts at the end of the shown sequence.
import { buildSeqItemsFromNotes } from '../playback/stop.js';

/** The end in ticks of a timed list: the latest onset + length (lengths at least 1); 0 for an empty list. */
export function sequenceEndTicks(items) {
  let end = 0;
  for (const it of items) {
    if (!it || typeof it !== 'object') continue;
    const start = Math.max(0, Number(it.startTicks) || 0);
    end = Math.max(end, start + Math.max(1, Number(it.durTicks) || 0));
  }
  return Math.round(end);
}

/** Puts the live clock at the sequence's end, now. */
export function seedLiveClock(win) {
  let items = Array.isArray(win.lastSeqItems) ? win.lastSeqItems : [];
  if (items.length && typeof items[0] !== 'object') items = buildSeqItemsFromNotes(win, items) ?? [];
  const nowMs = win.performance?.now?.() ?? Date.now();
  win.__tvVezezoDoriLiveCaptureState = { clockTicks: sequenceEndTicks(items), lastPerfMs: nowMs, active: null };
}
