// Timers owned by a synthesizer record: each joins the record's `timeouts` and leaves it when it fires,
// so a stop can cancel every one. The record's `clock` ({setTimeout, clearTimeout}) is injected by its owner.

const clockOf = (rec) => rec?.clock ?? globalThis;

export function __sfPushTimeout(rec, tid) {
  if (!Array.isArray(rec.timeouts)) rec.timeouts = [];
  rec.timeouts.push(tid);
}

/** Runs `fn` after `ms` on the record's clock; errors inside `fn` are swallowed. */
export function recordTimer(rec, ms, fn) {
  const clock = clockOf(rec);
  const tid = clock.setTimeout(() => {
    const i = rec.timeouts?.indexOf(tid) ?? -1;
    if (i >= 0) rec.timeouts.splice(i, 1);
    try {
      const r = fn();
      if (r && typeof r.catch === 'function') r.catch(() => {});
    } catch {
      // a timed step that fails drops only itself
    }
  }, Math.max(0, ms));
  __sfPushTimeout(rec, tid);
  return tid;
}

/** Milliseconds from the record's audio clock to `time` (seconds), at least 0. */
export function msUntil(ctx, time) {
  return Math.max(0, (time - (ctx?.currentTime ?? 0)) * 1000);
}

export function clearRecordTimers(rec) {
  const clock = clockOf(rec);
  for (const tid of rec.timeouts ?? []) clock.clearTimeout(tid);
  rec.timeouts = [];
}
