// Marks of the page's start-up steps on the web view's performance timeline (user timing), where a profiler or a
// trace of the page's start finds them beside the web view's own entries: `performance.getEntriesByType('mark')`,
// each named "tv <step>". A mark costs microseconds; the page makes a few per start and per SoundFont load.
export const STEP_MARK_PREFIX = 'tv ';

/** Marks `what` now on the timeline of `win`; a window without user timing (a unit test's fake) has none to mark. */
export function markStep(win, what) {
  const timeline = win?.performance;
  if (typeof timeline?.mark === 'function') timeline.mark(STEP_MARK_PREFIX + what);
}
