// Soft-clipping curves tanh(k x) / tanh(k) for the voices, computed once per key and shared.

const POINTS = 1024;
const cache = new Map();

/** A fresh 1024-point curve for drive k. */
export function tanhCurve(k) {
  const curve = new Float32Array(POINTS);
  const norm = Math.tanh(k);
  for (let i = 0; i < POINTS; i += 1) {
    const x = (i / (POINTS - 1)) * 2 - 1;
    curve[i] = Math.tanh(k * x) / norm;
  }
  return curve;
}

function driveOf(amount, fallback, max) {
  const k = Number.isFinite(amount) ? amount : fallback;
  return Math.min(max, Math.max(0.01, k));
}

export const __makeSaxShaperCurve = (amount) => tanhCurve(driveOf(amount, 6, 20));
export const __makeGuitarShaperCurve = (amount) => tanhCurve(driveOf(amount, 12, 30));
export const __makeChordShaperCurve = (amount) => tanhCurve(driveOf(amount, 6, 14));

/** The curve cached under `key`, made by `make` on first use. */
export function cachedCurve(key, make) {
  let curve = cache.get(key);
  if (!curve) {
    curve = make();
    cache.set(key, curve);
  }
  return curve;
}
