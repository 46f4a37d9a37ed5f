// The sampled voices of one window, made when the sfz area is installed. The player asks them through the functions
// below, which take the window; while the area is not installed they decline every note (the SoundFont plays it).
const given = new WeakMap();

/** Called once by the sfz area's install: { state, shouldUse(plan, ev, ch), schedule(...), stopAll() }, the first
 * two answering true or false (a failure declines). */
export function giveSfzParts(win, parts) {
  given.set(win, parts);
}

/** Whether the sampled voices are on and take the notes of track `plan` on channel `ch`. */
export function sfzTakes(win, plan, ev, ch) {
  const parts = given.get(win);
  return Boolean(parts?.state.enabled) && parts.shouldUse(plan, ev, ch) === true;
}

/**
 * Plays one note on the sampled voices into `destNode` from `t0` to `t1` (seconds on `ctx`'s clock); false when
 * they decline it (its sample not decoded yet, no voice for it), and the caller plays it on the SoundFont.
 */
export function sfzSchedule(win, ctx, destNode, t0, t1, note, vel, plan, ch, nextT0, leadOpts) {
  return given.get(win)?.schedule(ctx, destNode, t0, t1, note, vel, plan, ch, nextT0, leadOpts) === true;
}

/** The end of a run: the sampled notes handed over ahead never start, the sounding ones fade out. */
export function sfzStopAll(win) {
  given.get(win)?.stopAll();
}
