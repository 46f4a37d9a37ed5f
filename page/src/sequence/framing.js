// The Play-mode framing of the viewer: inset and vertical squeeze for a viewer height. Pure.

/** Inset (px) and vertical scale of the squeezed Play view for a viewer `h` pixels high. */
export function cinemaFraming(h) {
  const height = Math.max(1, h);
  const inset = Math.min(76, Math.max(34, Math.round(height * 0.082)));
  const usable = Math.max(1, height - 2 * inset);
  const scaleY = Math.min(0.94, Math.max(0.72, usable / height));
  return { inset, scaleY };
}

/** The mode switch's text names the mode it leads to. */
export function switchText(mode) {
  return mode === 'snap' ? 'Grid Mode' : 'Play Mode';
}
