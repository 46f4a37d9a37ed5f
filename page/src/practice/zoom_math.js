// The zoom policy's arithmetic: the view bucket, the fits of the viewer and the slider target per bucket. Pure:
// sizes in pixels and canvas units, zooms as factors, the slider in percent.
import { clamp } from '../core/dom.js';

/** "fingering", "play", "learn" or "other". */
export function zoomBucket({ viewerMode, sequenceShown, playSwitchOn }) {
  if (viewerMode === 'fingering') return 'fingering';
  if (sequenceShown) return playSwitchOn ? 'play' : 'learn';
  return 'other';
}

/** Slider percent that fits the native size into fraction f of the viewer's height (and 98 % of its width). */
export function fitPercent({ f, viewH, viewW, nativeH, nativeW, snap, min, max }) {
  let z = (Math.max(0.05, f) * viewH) / nativeH;
  z = Math.min(z, (0.98 * viewW) / nativeW);
  z = clamp(z / snap, 0.05, 6.0);
  return clamp(Math.round(z * 100), min, max);
}

/** Slider percent that shows exactly three rows of tiles (and fits 98.5 % of the width). */
export function threeRowsPercent({ viewH, viewW, tileH, gap, baseW, snap, max }) {
  const nativeH = 3 * tileH + 2 * gap;
  let z = Math.max(0.05, Math.max(1, viewH - 4) / nativeH);
  z = Math.min(z, (0.985 * viewW) / baseW);
  return Math.max(10, Math.min(max, Math.round((z / snap) * 100)));
}

/** The slider's target in a bucket, from the fits (NaN when one cannot be computed) and the remembered values. */
export function zoomTarget({ bucket, current, fitPlay, fitFingering, fitLearn, baseOther, baseLearn, max }) {
  const known = Number.isFinite;
  let target;
  if (bucket === 'learn') target = known(fitLearn) ? fitLearn : baseLearn;
  else if (bucket === 'other') target = baseOther;
  else if (bucket === 'play') target = known(fitPlay) ? fitPlay : current;
  else target = known(fitFingering) ? Math.max(current, fitFingering) : current;
  if (bucket !== 'learn') target = Math.max(target, baseLearn);
  target = Math.min(target, max);
  return bucket === 'learn' ? Math.max(10, target) : target;
}
