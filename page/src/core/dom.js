// Small helpers every area shares.

/** The element with id `id` in the window's document, or null. */
export function byId(win, id) {
  return win.document?.getElementById(id) ?? null;
}

/** `value` limited to [lo, hi]. */
export function clamp(value, lo, hi) {
  return Math.min(hi, Math.max(lo, value));
}
