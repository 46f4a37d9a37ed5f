// The player bar's compact modes for narrow windows, from the width of its first row, and the Learn-mode rule that
// withholds the animated picture from the current tile while a piece plays.
import { attempt } from '../core/report.js';
import { wrap } from '../core/surface.js';
import { playbackRunning } from '../sequence/highlight.js';
import { compactClasses } from './countdown_math.js';
import { getSeqChainMode } from '../sequence/mode.js';

const ROW = '#bottomMenu .bottomPlayer';

/** The row's width as last laid out, per window: from the resize observer's deliveries or from a measure. */
const keptWidths = new WeakMap();

/** Measures the row's width now (a layout when the page has changed since the last one). */
export function measureRowWidth(win) {
  const row = win.document.querySelector(ROW);
  if (!row) return 0;
  const w = row.getBoundingClientRect().width;
  return Math.round(w > 0 ? w : row.offsetWidth || 0);
}

/** Sets the compact classes for a row `width` pixels wide, which is kept as the row's width. */
export function applyCompactModes(win, width) {
  keptWidths.set(win, width);
  const body = win.document.body;
  for (const [name, on] of Object.entries(compactClasses(width))) {
    if (body.classList.contains(name) !== on) body.classList.toggle(name, on);
  }
}

const borderWidth = (entry) => {
  const box = entry.borderBoxSize;
  const size = box?.length ? box[0] : box;
  return Math.round(size?.inlineSize ?? entry.contentRect?.width ?? 0);
};

export function watchCompactModes(win) {
  // The classes are set at the next frame, once for all the changes of the step, before it is painted: set inside
  // the resize observer's delivery they would change the sizes it observes.
  let frame = 0;
  const applyAtFrame = () => {
    if (frame) return;
    frame = win.requestAnimationFrame(() => {
      frame = 0;
      attempt('compact player', () => applyCompactModes(win, keptWidths.get(win) ?? measureRowWidth(win)));
    });
  };
  const row = win.document.querySelector(ROW);
  if (row && typeof win.ResizeObserver === 'function') {
    // The row's width comes with each layout that changes it, so that nothing here lays the page out: neither a
    // frame while a piece plays nor a change of the dock or of the page's classes (the row's width follows them).
    keptWidths.set(win, 0);
    new win.ResizeObserver((entries) => {
      for (const entry of entries) if (entry.target === row) keptWidths.set(win, borderWidth(entry));
      applyAtFrame();
    }).observe(row);
    return;
  }
  // Without the observer the row is measured after the changes that can move it.
  const measureAtFrame = () => {
    keptWidths.delete(win);
    applyAtFrame();
  };
  attempt('compact player', () => applyCompactModes(win, measureRowWidth(win)));
  win.setTimeout(measureAtFrame, 120);
  for (const name of ['resize', 'orientationchange', 'tv:dock-layout-changed']) {
    win.addEventListener(name, measureAtFrame);
  }
}

/** In Learn mode while playing, each highlight move keeps the animated picture off the tile and in the background. */
export function withholdPictureInLearnPlay(win) {
  wrap(
    win,
    'showSeqHighlightForIdx',
    (next, ...args) => {
      if (getSeqChainMode(win) !== 'follow' || !playbackRunning(win)) return next(...args);
      const url = win.__qb_instrumentGifUrl;
      win.__qb_instrumentGifUrl = null;
      try {
        return next(...args);
      } finally {
        win.__qb_instrumentGifUrl = url;
      }
    },
    'learn-play-picture',
  );
}

export const COMPACT_CSS = `
body.tvPlayerCompact #bottomMenu .bottomPlayer { min-height: 48px; padding: 8px 10px; gap: 10px; border-radius: 14px; }
body.tvPlayerCompact #bottomMenu .bottomPlayer .rightGroup { gap: 8px; flex-wrap: nowrap; }
body.tvPlayerCompact #bottomMenu .bottomPlayer :is(button, select, input[type="text"], input[type="number"]) { height: 34px; border-radius: 11px; font-size: 12px; }
body.tvPlayerCompact #midiRestartBtn { width: 34px; height: 34px; min-width: 34px; font-size: 15px; margin-left: 6px; }
body.tvPlayerCompact #midiPreviewBtn { width: 36px; height: 36px; }
body.tvPlayerCompact #bottomMenu .seekWrap { min-width: 110px; }
body.tvPlayerCompact #midiSeek { flex: 1 1 180px; min-width: 90px; max-width: 210px; height: 14px; }
body.tvPlayerCompact #bottomMenu .seekTime { font-size: 11px; }
body.tvPlayerCompact #midiSpeed { width: 132px; }
body.tvPlayerCompact #appBpmInput { width: 56px; }
body.tvPlayerCompact #bottomMenu label.bpm { font-size: 11px; }
body.tvPlayerCompact #bottomMenu .volbar { height: 34px; display: inline-flex; align-items: center; }
body.tvPlayerCompact #midiVol { width: 90px; }
body.tvPlayerCompact #loopMoreBtn { height: 34px; min-width: 92px; max-width: 110px; border-radius: 999px; }
body.tvPlayerUltraCompact #bottomMenu .bottomPlayer { padding: 7px 8px; gap: 7px; }
body.tvPlayerUltraCompact #bottomMenu .bottomPlayer :is(button, select, input[type="text"], input[type="number"]) { height: 30px; border-radius: 10px; font-size: 11px; }
body.tvPlayerUltraCompact #midiRestartBtn { width: 30px; height: 30px; min-width: 30px; font-size: 13px; }
body.tvPlayerUltraCompact #midiPreviewBtn { width: 36px; height: 36px; }
body.tvPlayerUltraCompact #midiSeek { flex-basis: 140px; min-width: 72px; max-width: 160px; }
body.tvPlayerUltraCompact #bottomMenu .seekTime { font-size: 10px; }
body.tvPlayerUltraCompact #midiSpeed { width: 118px; }
body.tvPlayerUltraCompact #appBpmInput { width: 50px; }
body.tvPlayerUltraCompact #bottomMenu label.bpm { font-size: 10px; }
body.tvPlayerUltraCompact #midiVol { width: 70px; }
body.tvPlayerUltraCompact #bottomMenu .volbar [data-icon="volume"] { display: none; }
body.tvPlayerUltraCompact #loopMoreBtn { min-width: 76px; max-width: 86px; }
.viewerbox.tvHideRightScrollbarInPlay { scrollbar-width: none; }
.viewerbox.tvHideRightScrollbarInPlay::-webkit-scrollbar { width: 0; background: transparent; }
.viewerbox.tvPlayCinemaTight { background: transparent; }
.viewerbox.tvPlayCinemaTight #canvasWrap { transform: scaleY(var(--tvPlayCinemaScaleY, .836)); transform-origin: center; }
`;
