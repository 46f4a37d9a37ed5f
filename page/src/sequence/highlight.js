// The active-tile box over the canvas: placed over a tile, hidden, and kept in sight while playback runs.
import { attempt } from '../core/report.js';
import { DATA } from '../fingering/chart.js';
import { TILE_GAP } from './layout.js';
import { drawTile } from './tile_draw.js';
import { findIdxForTime, learnJumpAllowed, learnScrollTarget, playScrollTarget } from './follow.js';
import { viewerBox } from './viewport.js';
import { canvasUnits } from './canvas_units.js';
import { drawingOver } from './paint.js';
import { getSeqChainMode } from '../core/zoom.js';
import { isHandEntryContext } from '../core/hand_entry.js';
import { transportPaused } from '../core/transport.js';

/** Playing: the player's context runs and a frame, stop timer or scheduler of the run is active. */
export function playbackRunning(win) {
  const st = win.midiPreviewState;
  return st?.ctx?.state === 'running' && Boolean(st.raf || st.timer || st.scheduler);
}

/** Hand entry's notes are playing. */
export const handEntryPlaybackActive = (win) => isHandEntryContext(win) && playbackRunning(win);

/** Hand entry's notes are paused. */
export const handEntryPlaybackPaused = (win) => isHandEntryContext(win) && transportPaused(win);

/** Removes the key pulse elements under `box`: asked on every note, it reads the box's own list of them (from the
 * last one, as the list may follow the removals), where a query would make a list and a function each time. */
function removeKeyPulses(box) {
  const pulses = box.getElementsByClassName('keyPulseFX');
  for (let i = pulses.length - 1; i >= 0; i -= 1) pulses[i].remove();
}

function setStyle(el, name, value) {
  if (el.style[name] !== value) el.style[name] = value;
}

function redrawTileAt(win, idx) {
  const p = win.lastSeqPlacedByIdx?.[idx];
  const ctx = win.document.getElementById('cv')?.getContext('2d');
  if (!p || !ctx || idx === null || idx === undefined) return;
  drawingOver(win);
  drawTile(win, ctx, p.x, p.y - (win.__seqVirtual ? win.__seqVirtualY0 : 0), win.lastSeqItems?.[idx], idx);
}

function hideGif(win) {
  const overlay = win.document.getElementById('seqGifOverlay');
  if (overlay) overlay.style.display = 'none';
  const before = win.__qb_seqGifOverlayIdx;
  win.__qb_seqGifOverlayActive = false;
  win.__qb_seqGifOverlayIdx = null;
  return before;
}

function placeGif(win, idx, box, sy) {
  const url = win.__qb_instrumentGifUrl;
  const handEntry = handEntryPlaybackActive(win) || handEntryPlaybackPaused(win);
  const before = win.__qb_seqGifOverlayIdx;
  const overlay = win.document.getElementById('seqGifOverlay');
  if (!url || handEntry || !overlay) {
    hideGif(win);
  } else {
    Object.assign(overlay.style, {
      left: box.style.left,
      top: box.style.top,
      width: box.style.width,
      height: `${DATA.H / sy}px`,
      display: '',
    });
    const img = win.document.getElementById('seqGifOverlayImg');
    if (img && img.getAttribute('src') !== url) img.setAttribute('src', url);
    win.__qb_seqGifOverlayActive = true;
    win.__qb_seqGifOverlayIdx = idx;
  }
  if (before !== win.__qb_seqGifOverlayIdx) {
    redrawTileAt(win, before);
    redrawTileAt(win, win.__qb_seqGifOverlayIdx);
  }
}

/** The viewer's scroll offset, read again only after a scroll event (a smooth scroll raises one on each step): Play
 * mode checks it on every note, and a read after the frame's style writes forces a layout. */
const scrolls = new WeakMap();

function scrollTopOf(vbox) {
  let seen = scrolls.get(vbox);
  if (!seen) {
    seen = { top: null };
    scrolls.set(vbox, seen);
    vbox.addEventListener(
      'scroll',
      () => {
        seen.top = null;
      },
      { passive: true },
    );
  }
  seen.top ??= vbox.scrollTop;
  return seen.top;
}

function keepInSight(win, { vbox, topPx, height, sy, p }) {
  const snap = getSeqChainMode(win) === 'snap';
  const top = win.__seqVirtual ? p.y / sy : topPx;
  if (snap) {
    // The viewer's height as the size watch last read it, after the layout that changed it.
    const clientHeight = win.__tvViewerSizeSeen?.[1] ?? vbox.clientHeight;
    const scrollTop = scrollTopOf(vbox);
    const target = playScrollTarget({ topPx: top, bottomPx: top + height, scrollTop, clientHeight });
    // Scrolling to where the viewer already stands would only cost a layout.
    if (target !== null && target !== scrollTop) vbox.scrollTo?.({ top: target, behavior: 'smooth' });
    return;
  }
  const handEntry = handEntryPlaybackActive(win);
  const target = learnScrollTarget({
    topPx: top,
    height,
    scrollTop: vbox.scrollTop,
    clientHeight: vbox.clientHeight,
    handEntry,
  });
  const nowMs = win.performance?.now?.() ?? Date.now();
  if (
    !learnJumpAllowed({ target, scrollTop: vbox.scrollTop, nowMs, lastJumpMs: vbox.__tvLastAutoScrollMs, handEntry })
  ) {
    return;
  }
  vbox.scrollTop = target;
  vbox.__tvLastAutoScrollMs = nowMs;
}

/** Canvas units per screen pixel, by canvas, with what they follow from: the canvas's size in units and pixels,
 * its own scale and the viewer's (Play mode squeezes the canvas's box vertically). */
const scales = new WeakMap();

/** What the canvas's scale follows from, written in place on each placement of the box. */
const geometry = [];

function readGeometry(cv, vbox) {
  const units = canvasUnits(cv);
  const style = cv.style;
  geometry[0] = units.w;
  geometry[1] = units.h;
  geometry[2] = units.k;
  geometry[3] = cv.width;
  geometry[4] = cv.height;
  geometry[5] = style.width;
  geometry[6] = style.height;
  geometry[7] = style.transform;
  geometry[8] = style.display;
  geometry[9] = vbox.className;
  geometry[10] = vbox.style.getPropertyValue('--tvPlayCinemaScaleY');
  geometry[11] = cv.parentElement?.style.transform ?? '';
}

function sameGeometry(seen) {
  for (let i = 0; i < geometry.length; i += 1) if (!Object.is(seen[i], geometry[i])) return false;
  return true;
}

/** Read from the canvas's box once per geometry: a read after the frame's style writes forces a layout, and Play mode
 * places the box on every note. A canvas not laid out (no size) counts 1 and is read again next time. The geometry
 * is compared part by part, with no key text made for each note. */
function scaleOf(cv, vbox) {
  readGeometry(cv, vbox);
  const seen = scales.get(cv);
  if (seen && sameGeometry(seen.geometry)) return seen;
  const r = cv.getBoundingClientRect();
  const { w, h } = canvasUnits(cv);
  const out = { geometry: geometry.slice(), sx: r.width > 0 ? w / r.width : 1, sy: r.height > 0 ? h / r.height : 1 };
  if (r.width > 0 && r.height > 0) scales.set(cv, out);
  return out;
}

function verticalDivisor(vbox, sy) {
  if (!vbox.classList.contains('tvPlayCinemaTight')) return sy;
  const k = Number.parseFloat(vbox.style.getPropertyValue('--tvPlayCinemaScaleY'));
  return sy * (Number.isFinite(k) ? Math.max(0.01, k) : 1);
}

export function showSeqHighlightForIdx(win, idxIn) {
  let idx = Number(idxIn);
  const sel = win.__seqSel?.set;
  if (!playbackRunning(win) && sel instanceof Set && sel.size > 1) idx = Math.min(...sel);
  const box = win.document.getElementById('seqHighlight');
  const vbox = viewerBox(win);
  const cv = win.document.getElementById('cv');
  if (!box || !vbox || !cv) return;
  removeKeyPulses(box);
  const p = win.lastSeqPlacedByIdx?.[idx];
  if (!win.sequenceMode || !p) {
    win.hideSeqHighlight();
    return;
  }
  const { sx, sy } = scaleOf(cv, vbox);
  const vdiv = verticalDivisor(vbox, sy);
  const gap = Number.isFinite(win.lastSeqBaseGap) ? win.lastSeqBaseGap : TILE_GAP;
  const left = getSeqChainMode(win) === 'snap' ? (DATA.W + gap) / sx : p.x / sx;
  const topPx = (p.y - (win.__seqVirtual ? win.__seqVirtualY0 : 0)) / vdiv;
  const height = (win.lastSeqTileH ?? DATA.H) / vdiv;
  setStyle(box, 'left', `${left}px`);
  setStyle(box, 'top', `${topPx}px`);
  setStyle(box, 'width', `${DATA.W / sx}px`);
  setStyle(box, 'height', `${height}px`);
  setStyle(box, 'display', '');
  setStyle(box, 'opacity', '1');
  attempt('highlight: placeGif', () => placeGif(win, idx, box, sy));
  attempt('highlight: remove', () => win.document.getElementById('seqNoteLabel')?.classList.remove('active'));
  if (playbackRunning(win)) attempt('highlight: keepInSight', () => keepInSight(win, { vbox, topPx, height, sy, p }));
}

export function hideSeqHighlight(win) {
  const box = win.document.getElementById('seqHighlight');
  if (box) box.style.opacity = '0';
  const before = hideGif(win);
  if (win.sequenceMode && before !== null && before !== undefined) {
    attempt('highlight: redrawTileAt', () => redrawTileAt(win, before));
  }
}

/** The index of the item sounding at `sec` of the shown sequence, -1 when none. */
export const findSeqIdxForTime = (win, sec) =>
  attempt('highlight: findIdxForTime', () => findIdxForTime(win.lastSeqStartSecDense, sec)) ?? -1;

/** Removes the key pulses drawn over the highlight. */
export function clearKeyPulses(win) {
  const box = win.document.getElementById('seqHighlight');
  if (box) removeKeyPulses(box);
}

export function installHighlight(win) {
  Object.assign(win, {
    seqFollowPtr: 0,
    seqFollowActiveIdx: -1,
    seqFollowLastTime: 0,
    seqPrePulseLastIdx: -1,
    seqPrePulseLastStart: -1,
    __qb_seqGifOverlayActive: false,
    __qb_seqGifOverlayIdx: null,
    showSeqHighlightForIdx: (idx) => showSeqHighlightForIdx(win, idx),
    hideSeqHighlight: () => hideSeqHighlight(win),
    findSeqIdxForTime: (sec) => findSeqIdxForTime(win, sec),
    spawnTickFlashAtOverlay: () => {},
    spawnKeyPulseAtOverlay: () => clearKeyPulses(win),
  });
}
