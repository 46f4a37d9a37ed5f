// Timing of a key pulse: the keys of a note zoom up and back once, then stay lit until the hold ends. Pure.

export const PULSE_AMP = 0.48;

/** Phases in page milliseconds for a note of `ms` milliseconds, starting at `now`. */
export function pulseTiming(ms, now) {
  const noteMs = Math.max(0, Number(ms) || 0);
  const lead = Math.min(140, Math.max(55, Math.round(0.35 * noteMs)));
  const zoom = noteMs === 0 ? 320 : Math.min(460, Math.max(240, Math.round(0.72 * noteMs)));
  const hold = Math.max(zoom + 20, lead + noteMs);
  return { amp: PULSE_AMP, zoomStart: now, zoomEnd: now + zoom, holdEnd: now + hold };
}

/** The key scale at `now`: 1 + sin(pi p) x amp during the zoom phase, clamped to 1..1.70; 1 after it. */
export function pulseScale(state, now) {
  if (!state || now >= state.zoomEnd || now < state.zoomStart) return 1;
  const p = (now - state.zoomStart) / Math.max(1, state.zoomEnd - state.zoomStart);
  return Math.min(1.7, Math.max(1, 1 + Math.sin(Math.PI * p) * state.amp));
}
