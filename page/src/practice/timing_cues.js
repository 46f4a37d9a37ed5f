// The timing cues in the active-tile box: the fill that rises during the current note (Learn mode) and the bar that
// fills during the rest before the next note, driven by the follow loop from the playhead in musical seconds.
import { byId } from '../core/dom.js';
import { fillProgress, gapProgress, timingAt } from './cue_math.js';
import { noteRgb, tileNote } from './note_rgb.js';
import { getSeqChainMode } from '../sequence/mode.js';
import { handEntryPlaybackActive, handEntryPlaybackPaused } from '../handentry/context.js';
import { songTicksToSec } from '../core/song_time.js';
import { cueStyle } from './cue_style.js';

const LAYERS = [
  ['tvActiveDurationLayer', ['tvActiveDurationFill', 'tvActiveDurationFrame'], 'first'],
  ['tvGapCountdownLayer', ['tvGapCountdownTrack', 'tvGapCountdownFill', 'tvGapCountdownFrame'], 'last'],
];

// Per window: the layers last found (a frame finds them again without a record of its own).
const layersOf = new WeakMap();

/** The cue layers inside `seqHighlight`, made when missing; null without the box. */
export function cueLayers(win) {
  const box = byId(win, 'seqHighlight');
  if (!box) return null;
  const known = layersOf.get(win);
  if (
    known?.box === box &&
    known.fill === byId(win, 'tvActiveDurationFill') &&
    known.layer === byId(win, 'tvActiveDurationLayer') &&
    known.gap === byId(win, 'tvGapCountdownLayer')
  ) {
    return known;
  }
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
  const l = {
    box,
    fill: byId(win, 'tvActiveDurationFill'),
    layer: byId(win, 'tvActiveDurationLayer'),
    gap: byId(win, 'tvGapCountdownLayer'),
  };
  layersOf.set(win, l);
  return l;
}

const isPlayMode = (win) => getSeqChainMode(win) === 'snap';
const tinted = (box) => box.classList.contains('tvSnapOverlayTint');
function untint(box) {
  if (tinted(box)) box.classList.remove('tvSnapOverlayTint');
}

function setFill(win, l, progress, note) {
  untint(l.box);
  cueStyle(l.box, '--tv-note-rgb', noteRgb(win, note));
  cueStyle(l.fill, 'height', `${(progress * 100).toFixed(2)}%`);
  cueStyle(l.layer, 'opacity', '1');
}

function clearFill(l) {
  untint(l.box);
  cueStyle(l.fill, 'height', '0%');
  cueStyle(l.layer, 'opacity', '0');
}

function clearGap(l) {
  cueStyle(l.box, '--tv-gap-pct', '0');
  cueStyle(l.gap, 'opacity', '0');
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

// Per window: the timing of the tile last asked for; it holds while the tile, its length and the piece's onsets do.
const timings = new WeakMap();

function timingNow(win) {
  const secs = win.lastSeqStartSecDense;
  const ptr = Math.trunc(Number(win.seqFollowPtr));
  const len = lengthSec(win, ptr);
  let kept = timings.get(win);
  if (kept?.secs === secs && kept.count === secs?.length && kept.ptr === ptr && Object.is(kept.len, len)) return kept.t;
  if (!kept) timings.set(win, (kept = {}));
  Object.assign(kept, { secs, count: secs?.length, ptr, len, t: timingAt(secs, ptr, len) });
  return kept.t;
}

export function updateSeqPrehitCue(win, cur) {
  const l = cueLayers(win);
  if (!l) return;
  if (handEntryPlaybackActive(win) === true) return void hideSeqPrehitCue(win);
  const t = win.sequenceMode ? timingNow(win) : null;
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
    cueStyle(l.box, '--tv-gap-rgb', noteRgb(win, tileNote(win, t.next) || tileNote(win, t.idx)));
    cueStyle(l.box, '--tv-gap-pct', String(p));
    cueStyle(l.gap, 'opacity', '1');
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
