// The timing cues in the active-tile box: the fill that rises during the current note (Learn mode) and the bar that
// fills during the rest before the next note, driven by the follow loop from the playhead in musical seconds.
import { byId } from '../core/dom.js';
import { fillProgress, gapProgress, timingAt } from './cue_math.js';
import { noteRgb, tileNote } from './note_rgb.js';
import { getSeqChainMode } from '../sequence/mode.js';
import { handEntryPlaybackActive, handEntryPlaybackPaused } from '../handentry/context.js';
import { songTicksToSec } from '../core/song_time.js';

const LAYERS = [
  ['tvActiveDurationLayer', ['tvActiveDurationFill', 'tvActiveDurationFrame'], 'first'],
  ['tvGapCountdownLayer', ['tvGapCountdownTrack', 'tvGapCountdownFill', 'tvGapCountdownFrame'], 'last'],
];

/** The cue layers inside `seqHighlight`, made when missing; null without the box. */
export function cueLayers(win) {
  const box = byId(win, 'seqHighlight');
  if (!box) return null;
  const doc = win.document;
  for (const [id, children, place] of LAYERS) {
    if (byId(win, id)) continue;
    const layer = doc.createElement('div');
    layer.id = id;
    layer.setAttribute('aria-hidden', 'true');
    for (const child of children) {
      const el = doc.createElement('div');
      el.id = child;
      layer.append(el);
    }
    if (place === 'first') box.prepend(layer);
    else box.append(layer);
  }
  return {
    box,
    fill: byId(win, 'tvActiveDurationFill'),
    layer: byId(win, 'tvActiveDurationLayer'),
    gap: byId(win, 'tvGapCountdownLayer'),
  };
}

const isPlayMode = (win) => getSeqChainMode(win) === 'snap';
const tinted = (box) => box.classList.contains('tvSnapOverlayTint');

function setFill(win, l, progress, note) {
  l.box.classList.remove('tvSnapOverlayTint');
  l.box.style.setProperty('--tv-note-rgb', noteRgb(win, note));
  l.fill.style.height = `${(progress * 100).toFixed(2)}%`;
  l.layer.style.opacity = '1';
}

function clearFill(l) {
  l.box.classList.remove('tvSnapOverlayTint');
  l.fill.style.height = '0%';
  l.layer.style.opacity = '0';
}

function clearGap(l) {
  l.box.style.setProperty('--tv-gap-pct', '0');
  l.gap.style.opacity = '0';
}

export function hideSeqPrehitCue(win) {
  const l = cueLayers(win);
  if (!l) return;
  clearFill(l);
  clearGap(l);
}

function lengthSec(win, i) {
  const placed = win.lastSeqPlacedByIdx?.[i];
  const item = win.lastSeqItems?.[i];
  const ticks =
    placed?.durTicks > 0
      ? placed.durTicks
      : item && typeof item === 'object' && item.durTicks > 0
        ? item.durTicks
        : NaN;
  return Number.isFinite(ticks) ? songTicksToSec(win, ticks) : NaN;
}

export function updateSeqPrehitCue(win, cur) {
  const l = cueLayers(win);
  if (!l) return;
  if (handEntryPlaybackActive(win) === true) return void hideSeqPrehitCue(win);
  const secs = win.lastSeqStartSecDense;
  const ptr = Math.trunc(Number(win.seqFollowPtr));
  const t = win.sequenceMode ? timingAt(secs, ptr, lengthSec(win, ptr)) : null;
  try {
    if (handEntryPlaybackPaused(win) === true) clearFill(l);
    else if (isPlayMode(win)) {
      if (!tinted(l.box)) clearFill(l);
    } else {
      const p = fillProgress(t, cur);
      if (p === null) clearFill(l);
      else setFill(win, l, p, tileNote(win, t.idx));
    }
  } catch {
    clearFill(l); // a failed update clears its own cue
  }
  try {
    const p = gapProgress(t, cur);
    if (p === null) return void clearGap(l);
    l.box.style.setProperty('--tv-gap-rgb', noteRgb(win, tileNote(win, t.next) || tileNote(win, t.idx)));
    l.box.style.setProperty('--tv-gap-pct', String(p));
    l.gap.style.opacity = '1';
  } catch {
    clearGap(l); // a failed update clears its own cue
  }
}

/** After the box moves to a tile: the rest bar cleared; in Learn mode an empty fill in the tile's colour. */
export function cuesAfterHighlight(win, idx) {
  const l = cueLayers(win);
  if (!l) return;
  clearGap(l);
  if (isPlayMode(win)) {
    if (!tinted(l.box)) clearFill(l);
  } else if (handEntryPlaybackPaused(win) === true) clearFill(l);
  else setFill(win, l, 0, tileNote(win, idx));
}

export const CUE_CSS = `
#seqHighlight { overflow: visible; }
#tvActiveDurationLayer { position: absolute; inset: 0; border-radius: 18px; overflow: hidden; z-index: 0; pointer-events: none; opacity: 0; }
#tvActiveDurationFill { position: absolute; left: 0; right: 0; bottom: 0; height: 0%; border-radius: 0 0 16px 16px;
  background: linear-gradient(to bottom, rgba(255,255,255,.06), rgba(var(--tv-note-rgb,255,255,255),.14) 18%,
    rgba(var(--tv-note-rgb,255,255,255),.28) 56%, rgba(var(--tv-note-rgb,255,255,255),.46));
  box-shadow: inset 0 1px 0 rgba(255,255,255,.55), inset 0 0 18px rgba(var(--tv-note-rgb,255,255,255),.25),
    0 0 14px rgba(var(--tv-note-rgb,255,255,255),.22); transition: none; }
#tvActiveDurationFrame { position: absolute; inset: 0; border-radius: 18px; pointer-events: none;
  box-shadow: inset 0 0 0 2px rgba(255,255,255,.88), inset 0 0 0 5px rgba(var(--tv-note-rgb,255,255,255),.28),
    0 0 18px rgba(var(--tv-note-rgb,255,255,255),.22), 0 0 34px rgba(var(--tv-note-rgb,255,255,255),.12); }
#seqHighlight.tvSnapOverlayTint #tvActiveDurationFill { height: 100% !important; border-radius: 18px;
  background: linear-gradient(to bottom, rgba(30,38,52,.16), rgba(var(--tv-note-rgb,255,255,255),.20) 18%,
    rgba(var(--tv-note-rgb,255,255,255),.34) 62%, rgba(var(--tv-note-rgb,255,255,255),.48)); }
#seqHighlight.tvSnapOverlayTint #tvActiveDurationFrame {
  box-shadow: inset 0 0 0 2px rgba(255,255,255,.90), inset 0 0 0 5px rgba(var(--tv-note-rgb,255,255,255),.34),
    0 0 20px rgba(var(--tv-note-rgb,255,255,255),.18), 0 0 36px rgba(var(--tv-note-rgb,255,255,255),.10); }
#tvGapCountdownLayer { position: absolute; left: 10%; right: 10%; top: 8%; height: 8px; border-radius: 999px; overflow: hidden;
  z-index: 2; pointer-events: none; opacity: 0; transition: opacity 80ms linear; }
#tvGapCountdownTrack { position: absolute; inset: 0; background: rgba(8,10,14,.52); box-shadow: inset 0 0 0 1px rgba(255,255,255,.10); }
#tvGapCountdownFill { position: absolute; left: 0; top: 0; bottom: 0; width: calc(var(--tv-gap-pct, 0) * 100%);
  background: linear-gradient(to right, rgba(var(--tv-gap-rgb,255,255,255),.22), rgba(var(--tv-gap-rgb,255,255,255),.50) 68%,
    rgba(255,255,255,.92)); box-shadow: 0 0 10px rgba(var(--tv-gap-rgb,255,255,255),.45); }
#tvGapCountdownFrame { position: absolute; inset: 0; border-radius: 999px; opacity: .92;
  box-shadow: inset 0 0 0 1px rgba(255,255,255,.16), inset 0 0 0 2px rgba(var(--tv-gap-rgb,255,255,255),.30); }
#seqHighlight .noteFillWrap { display: none !important; }
`;
