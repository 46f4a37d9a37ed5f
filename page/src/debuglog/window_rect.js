// The Debug window's rectangle: the clamp that brings a stored rectangle on screen, the placement of a window that
// lies wholly off screen, and the stored form.
export const RECT_KEY = 'quorbel_debug_rect_v1';
const MARGIN = 8;
const MIN = { w: 320, h: 220 };
const DEFAULT = { w: 520, h: 360, x: 520, y: 140 };

const finite = (v) => typeof v === 'number' && Number.isFinite(v);
const within = (v, lo, hi) => (hi < lo ? lo : Math.min(hi, Math.max(lo, v)));

/** A stored rectangle (or nothing) fitted to a viewport of `viewW` x `viewH`: {x, y, w, h}. */
export function clampRect(stored, viewW, viewH) {
  const r = stored && typeof stored === 'object' ? stored : {};
  const vw = Math.max(320, viewW);
  const vh = Math.max(240, viewH);
  const w = Math.max(MIN.w, Math.min(finite(r.w) && r.w !== 0 ? r.w : DEFAULT.w, vw - 2 * MARGIN));
  const h = Math.max(MIN.h, Math.min(finite(r.h) && r.h !== 0 ? r.h : DEFAULT.h, vh - 2 * MARGIN));
  const x = finite(r.x) ? r.x : Math.min(vw - w - MARGIN, DEFAULT.x);
  const y = finite(r.y) ? r.y : DEFAULT.y;
  return { x: within(x, MARGIN, vw - w - MARGIN), y: within(y, MARGIN, vh - h - MARGIN), w, h };
}

/** True when the rectangle lies wholly outside the viewport less a 16 px margin. */
export function isOffScreen(rect, viewW, viewH) {
  return rect.right < 16 || rect.left > viewW - 16 || rect.bottom < 16 || rect.top > viewH - 16;
}

/** Where an off-screen window is put when it is enabled: 16 px from the right edge, 80 px from the top. */
export function onScreenPlacement(width, viewW) {
  const w = Math.min(width || 520, viewW - 32);
  return { left: viewW - w - 16, top: 80, width: w };
}

/** The stored form of an on-screen rectangle, or null for a window with no size (a hidden one). */
export function storedRect(rect) {
  const w = Math.round(rect.width);
  const h = Math.round(rect.height);
  if (!(w > 0 && h > 0)) return null;
  return { x: Math.round(rect.left), y: Math.round(rect.top), w, h };
}

export function parseStoredRect(text) {
  try {
    const value = JSON.parse(text);
    return value && typeof value === 'object' ? value : null;
  } catch {
    // a stored rectangle that is not JSON is no rectangle
    return null;
  }
}
