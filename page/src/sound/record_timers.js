// Timers owned by a synthesizer record: each joins the record's `timeouts` and leaves it when it fires,
// so a stop can cancel every one. The record's `clock` ({setTimeout, clearTimeout}) is injected by its owner.
// A timer is due at a time of the record's audio clock: one that comes due while the record's context is suspended
// (or held by a suspend or resume in progress) waits until the context runs again and then for the audio time still missing, so nothing reaches the synthesizer
// while it renders nothing (its event queue would overflow) and a paused note sounds when playing goes on.
import { report } from '../core/report.js';
import { audioRuns, whenRunning } from '../core/awake.js';

const clockOf = (rec) => rec?.clock ?? globalThis;

export function __sfPushTimeout(rec, tid) {
  if (!Array.isArray(rec.timeouts)) rec.timeouts = [];
  rec.timeouts.push(tid);
}

function runGuarded(fn) {
  try {
    const r = fn();
    if (r && typeof r.catch === 'function') r.catch((error) => report('timed sound step', error));
  } catch {
    // a timed step that fails drops only itself
  }
}

/** Calls every waiting timer again once the record's context runs (see audioRuns); one wait at a time. */
function waitForRunning(rec, ctx, again) {
  rec.waitingTimers ??= [];
  rec.waitingTimers.push(again);
  if (rec.waitingTimers.length > 1) return;
  whenRunning(ctx, () => {
    if (rec.ctx !== ctx) return;
    for (const fn of rec.waitingTimers.splice(0)) fn();
  });
}

/**
 * Runs `fn` after `ms` on the record's clock, later when its context was suspended meanwhile. A record handing a
 * note over ahead of time (see hand_over.js) has an `agenda` instead: `fn` joins it at its audio time.
 */
export function recordTimer(rec, ms, fn) {
  if (rec.agenda) return rec.agenda.at(rec.ctx.currentTime + Math.max(0, ms) / 1000, fn);
  const clock = clockOf(rec);
  const ctx = rec.ctx ?? null;
  const dueAt = ctx ? ctx.currentTime + Math.max(0, ms) / 1000 : null;
  const arm = (delay) => {
    const tid = clock.setTimeout(
      () => {
        const i = rec.timeouts?.indexOf(tid) ?? -1;
        if (i >= 0) rec.timeouts.splice(i, 1);
        if (ctx && rec.ctx === ctx && ctx.state !== 'closed' && !audioRuns(ctx)) {
          waitForRunning(rec, ctx, () => arm(msUntil(ctx, dueAt)));
          return;
        }
        runGuarded(fn);
      },
      Math.max(0, delay),
    );
    __sfPushTimeout(rec, tid);
    return tid;
  };
  return arm(ms);
}

/** Milliseconds from the record's audio clock to `time` (seconds), at least 0. */
export function msUntil(ctx, time) {
  return Math.max(0, (time - (ctx?.currentTime ?? 0)) * 1000);
}

export function clearRecordTimers(rec) {
  const clock = clockOf(rec);
  for (const tid of rec.timeouts ?? []) clock.clearTimeout(tid);
  rec.timeouts = [];
  rec.waitingTimers = [];
}
