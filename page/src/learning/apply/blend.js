// Blending the composed lead with its restyled form by the player's influence.
import { clamp, trimOverlaps } from './notes.js';

function mixNote(a, b, k) {
  const mix = (x, y) => Math.round(x * (1 - k) + y * k);
  const baseVel = typeof a.vel === 'number' ? a.vel : 90;
  const styledVel = typeof b.vel === 'number' ? b.vel : baseVel;
  const n = {
    t: Math.max(0, mix(a.t, b.t)),
    dur: Math.max(1, mix(Math.max(1, a.dur), Math.max(1, b.dur))),
    note: mix(a.note, b.note),
    vel: clamp(mix(baseVel, styledVel), 1, 127),
  };
  const vib = k >= 0.5 && b.vib ? b.vib : a.vib;
  if (vib) n.vib = vib;
  return n;
}

export function blendLeadProfileResult(base, styled, influence) {
  try {
    const k = clamp(Number(influence) || 0, 0, 1);
    if (k === 0) return base;
    if (k >= 0.999) return styled;
    if (!Array.isArray(base) || base.length === 0) return styled;
    if (!Array.isArray(styled) || styled.length === 0) return base;
    if (base.length !== styled.length) return k >= 0.5 ? styled : base;
    return trimOverlaps(base.map((a, i) => mixNote(a, styled[i], k)));
  } catch {
    /* a failed blend keeps the restyled lead */
    return styled ?? base;
  }
}
