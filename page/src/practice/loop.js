// The A-B loop: its record, the jump back to A from the follow loop, the point buttons, the toggle, the loop over a
// tile selection or a whole scale, and switching it off.
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';
import { call } from '../core/surface.js';
import { emptyLoop, jumpDue, loopBoundsSec, loopValid, MIN_LOOP_SEC, stretchedEnd } from './loop_math.js';
import { loopText, updateLoopUI } from './loop_ui.js';
import { followFromTime, getCurrentPlayheadSec, getSeekSecNow, showSeek } from '../playback/seek.js';
import { restartRun } from '../playback/stop.js';
import { setStatus } from '../core/status.js';
import { transportPlaying } from '../core/transport.js';
import { drawSequenceSnapWindow } from '../sequence/tiles.js';
import { findSeqIdxForTime } from '../sequence/highlight.js';
import { getSeqChainMode } from '../core/zoom.js';
import { songSecToTicks, songTicksToSec } from '../core/song_time.js';
import { clearAllMultiSelection, clearSeqMultiBoxes, redrawWithSelection, sortedSelection } from '../core/selection.js';

const STOP_FIRST = 'Stoppe la lecture avant de modifier la boucle.';
const jumping = new WeakSet();

const num = (v) => typeof v === 'number' && Number.isFinite(v);
const running = (win) => transportPlaying(win);
const now = (win) => win.performance?.now?.() ?? Date.now();
const toSec = (win) => (t) => songTicksToSec(win, t);
const toTicks = (win) => (s) => songSecToTicks(win, s);

export function getBoundsSec(win, durSec) {
  return loopBoundsSec(win.loopState, win.lastSeqStartSecDense, durSec);
}

function trackIdx(win) {
  if (num(win.lastTrackIdx)) return win.lastTrackIdx;
  const v = Number(byId(win, 'midiTrackSelect')?.value);
  return Number.isFinite(v) ? v : 0;
}

function followToA(win, a) {
  if (!win.sequenceMode || !win.lastSeqStartSecDense?.length) return;
  followFromTime(win, a);
  const items = win.lastSeqItems;
  if (getSeqChainMode(win) !== 'snap' || !Array.isArray(items) || !items.length) return;
  const idx = Math.max(0, findSeqIdxForTime(win, a) ?? 0);
  drawSequenceSnapWindow(win, items, idx);
  call(win, 'showSeqHighlightForIdx', idx);
}

function jump(win, a) {
  const loop = win.loopState;
  loop.lastJumpAt = now(win);
  const seek = byId(win, 'midiSeek');
  if (seek) seek.value = String(a);
  showSeek(win, a, win.midiPreviewState.durSec);
  win.__loopJustJumpPerf = loop.lastJumpAt;
  win.__loopJustJumpSec = a;
  win.seqFollowActiveIdx = -1;
  win.seqFollowLastTime = 0;
  restartRun(win, trackIdx(win));
  followToA(win, a);
}

/** Called by the follow loop on each frame: true when it has started a new run at A. */
export function loopJumpToStartIfNeeded(win, curSec, durSec) {
  const loop = win.loopState;
  if (!loop?.enabled || !running(win) || !loop.hasStart || !loop.hasEnd) return false;
  const dur = num(durSec) ? durSec : num(win.midiPreviewState?.durSec) ? win.midiPreviewState.durSec : 0;
  const { startSec, endSec } = getBoundsSec(win, dur);
  if (!(endSec > startSec + MIN_LOOP_SEC) || jumping.has(win)) return false;
  try {
    const end = stretchedEnd({
      end: endSec,
      loop,
      items: win.midiSeqDetailed,
      secs: win.lastSeqStartSecDense,
      durSec: dur,
      toSec: toSec(win),
      toTicks: toTicks(win),
    });
    if (!jumpDue({ curSec, endSec: end, nowMs: now(win), lastJumpAt: loop.lastJumpAt })) return false;
    jumping.add(win);
    win.setTimeout(() => jumping.delete(win), 0);
    jump(win, startSec);
    return true;
  } catch (error) {
    jumping.delete(win);
    report('loop jump', error);
    return false;
  }
}

function pointAt(win, sec) {
  const idx = findSeqIdxForTime(win, sec);
  return { idx: num(idx) && idx >= 0 ? idx : null, ticks: win.midiData ? songSecToTicks(win, sec) : null };
}

export function setStartPoint(win) {
  if (running(win)) return void setStatus(win, STOP_FIRST);
  const head = getCurrentPlayheadSec(win);
  const pos = Math.max(0, num(head) && head > 0 ? head : Number(getSeekSecNow(win)) || 0);
  const loop = win.loopState;
  const { idx, ticks } = pointAt(win, pos);
  win.__lastSeekSec = pos;
  Object.assign(loop, { start: pos, hasStart: true, startTicks: ticks });
  if (idx !== null) Object.assign(loop, { startIdx: idx, hasStartIdx: true });
  if (loop.hasEnd && loop.end < pos) Object.assign(loop, { end: pos, endTicks: ticks });
  updateLoopUI(win);
}

export function setEndPoint(win) {
  if (running(win)) return void setStatus(win, STOP_FIRST);
  const last = Number(win.__lastSeekSec);
  const pos = Math.max(0, num(last) && last > 0 ? last : Number(getSeekSecNow(win)) || 0);
  const loop = win.loopState;
  const { idx, ticks } = pointAt(win, pos);
  win.__lastSeekSec = pos;
  Object.assign(loop, { end: pos, hasEnd: true, endTicks: ticks });
  if (idx !== null) Object.assign(loop, { endIdx: idx, hasEndIdx: true });
  if (loop.hasStart && loop.start > pos) {
    Object.assign(loop, { start: pos, startTicks: ticks });
    if (loop.hasEndIdx) Object.assign(loop, { startIdx: loop.endIdx, hasStartIdx: true });
  }
  updateLoopUI(win);
}

/** Loop off, the tile selection and its boxes cleared; the points stay. */
export function disableLoopAndClearSelection(win) {
  win.loopState.enabled = false;
  const sel = win.__seqSel;
  if (sel?.set instanceof Set) sel.set.clear();
  if (sel) sel.anchor = null;
  clearAllMultiSelection(win);
  clearSeqMultiBoxes(win);
  const boxes = byId(win, 'seqMultiHighlights');
  if (boxes) boxes.replaceChildren();
  call(win, 'hideSeqHighlight');
  redrawWithSelection(win);
}

/** As disableLoopAndClearSelection, with the loop controls redrawn; answers true. */
export function disableLoopAndRefresh(win) {
  disableLoopAndClearSelection(win);
  updateLoopUI(win);
  return true;
}

export function toggleLoop(win) {
  const loop = win.loopState;
  if (!loop.enabled) {
    if (!loopValid(loop)) {
      setStatus(win, loopText(win, 'loop_need_points'));
      return void updateLoopUI(win);
    }
    loop.enabled = true;
    updateLoopUI(win);
    return void setStatus(win, loopText(win, 'loop_enabled'));
  }
  disableLoopAndClearSelection(win);
  updateLoopUI(win);
  setStatus(win, loopText(win, 'loop_disabled'));
}

/** A loop over the whole shown sequence (scale practice): true when one could be set. */
export function enableLoopWholeScale(win) {
  const items = win.midiSeqDetailed;
  if (!Array.isArray(items) || !items.length) return false;
  const loop = win.loopState;
  const lastIdx = items.length - 1;
  Object.assign(loop, {
    start: 0,
    startTicks: 0,
    startIdx: 0,
    endIdx: lastIdx,
    hasStart: true,
    hasEnd: true,
    hasStartIdx: true,
    hasEndIdx: true,
    lastJumpAt: 0,
  });
  const secs = Array.isArray(win.lastSeqStartSecDense) ? win.lastSeqStartSecDense : [];
  let b = NaN;
  if (secs.length) {
    const st = num(secs[lastIdx]) ? secs[lastIdx] : secs[secs.length - 1];
    const next = secs[lastIdx + 1];
    const durTicks = Number(items[lastIdx]?.durTicks);
    if (num(next) && num(st) && next > st) b = Math.max(st + 0.02, next - 0.0005);
    else if (num(st)) b = st + (durTicks > 0 ? songTicksToSec(win, durTicks) : 0.25);
  }
  if (!(b > MIN_LOOP_SEC) && win.midiData) b = songTicksToSec(win, Number(win.midiData.durationTicks) || 0);
  if (!(b > MIN_LOOP_SEC)) b = Number(byId(win, 'midiSeek')?.max);
  if (!(b > MIN_LOOP_SEC)) return false;
  Object.assign(loop, { end: b, endTicks: songSecToTicks(win, b), enabled: true });
  updateLoopUI(win);
  return true;
}

/**
 * The loop over a tile selection (at least two tiles): from the first tile's onset to half a millisecond before the
 * last tile's end, on. The tile indices are kept too, so that a tempo change leaves the loop on the same tiles.
 */
export function setLoopFromSelection(win, indices) {
  const list = Array.isArray(indices) ? indices : sortedSelection(win);
  const items = win.lastSeqItems;
  if (!win.sequenceMode || !Array.isArray(list) || list.length < 2 || !Array.isArray(items)) return false;
  const sorted = [...list]
    .map(Number)
    .filter(Number.isInteger)
    .sort((a, b) => a - b);
  const [first, last] = [sorted[0], sorted.at(-1)];
  const a = items[first];
  const z = items[last];
  const start = a && typeof a === 'object' ? Number(a.startTicks) || 0 : 0;
  const end = z && typeof z === 'object' ? (Number(z.startTicks) || 0) + (Number(z.durTicks) || 0) : start;
  const s0 = Math.max(0, songTicksToSec(win, start));
  const s1 = Math.max(s0 + 0.0005, Math.max(s0, songTicksToSec(win, Math.max(start, end))) - 0.0005);
  Object.assign(win.loopState, {
    startTicks: start,
    endTicks: Math.max(start, end),
    startIdx: first,
    endIdx: last,
    hasStartIdx: true,
    hasEndIdx: true,
    start: s0,
    end: s1,
    hasStart: true,
    hasEnd: true,
    enabled: true,
  });
  updateLoopUI(win);
  return true;
}

/** The seconds of A and B again from their ticks, at the tempo now in force (before a start). */
export function refreshLoopFromTicks(win) {
  const loop = win.loopState;
  if (!loop || !win.midiData) return;
  if (loop.hasStart && num(loop.startTicks)) loop.start = songTicksToSec(win, loop.startTicks);
  if (loop.hasEnd && num(loop.endTicks)) loop.end = songTicksToSec(win, loop.endTicks);
}

export function newLoopState() {
  return emptyLoop();
}
