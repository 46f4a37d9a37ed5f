// Idle audio: a running audio context costs CPU even when it renders silence (the SoundFont worklet computes every
// block). Each watched context is suspended once it has been quiet for a few seconds and nothing holds it, and woken
// before the next sound: `wake(ctx)` resumes it and starts the quiet time again; a resume by anyone else does too.
// Its suspends and resumes go through the window's quiet steps (audio_quiet.js). A paused player's context gets a
// longer quiet time: every suspend risks leaving the web view's audio output stuck (see audio_quiet.js), and a player
// who pauses mostly plays again within a few seconds, which then resumes nothing. Both quiet times can be changed
// for the window (`__tvAudioIdleTimes`: the memory bench shortens them to count many suspends in one run).
import { outletOn } from '../core/audio_outlet.js';
import { attempt, report } from '../core/report.js';
import { createAudioQuiet, resumeAudio } from './audio_quiet.js';
import { soundEnded } from './collect_nudge.js';

export const IDLE_SUSPEND_MS = 5000;
export const PAUSED_IDLE_MS = 20000;

const keepers = new WeakMap();

/** Checked quiet times {idleMs, pausedMs} from `next` over `now`; a time that is not a positive number is refused. */
function checkedTimes(now, next) {
  const times = { ...now, ...next };
  for (const [name, ms] of Object.entries(times)) {
    if (!Number.isFinite(ms) || ms <= 0) {
      throw new RangeError(`audio idle time ${name}: ${ms} is not a positive number`);
    }
  }
  return { idleMs: times.idleMs, pausedMs: times.pausedMs };
}

/**
 * clock {setTimeout, clearTimeout}; busy(ctx) → true while something still needs the context to run (a playback
 * run, a held note, notes waiting on their timers, a SoundFont load); states {suspend(ctx), resume(ctx)} → promises
 * (the window's, from audio_quiet.js); idleMs, pausedMs: the quiet times (see above).
 */
export function createAudioIdle({
  clock,
  busy = () => false,
  idleMs = IDLE_SUSPEND_MS,
  pausedMs = PAUSED_IDLE_MS,
  states = createAudioQuiet({ clock }),
}) {
  const watched = new Map();
  let times = checkedTimes({}, { idleMs, pausedMs });

  function arm(ctx, ms = times.idleMs) {
    const entry = watched.get(ctx);
    clock.clearTimeout(entry.timer);
    entry.timer = ctx.state === 'running' ? clock.setTimeout(() => sleep(ctx), ms) : null;
  }

  function sleep(ctx) {
    const entry = watched.get(ctx);
    entry.timer = null;
    if (ctx.state !== 'running') return undefined;
    if (busy(ctx)) return arm(ctx);
    // A context left running (its synthesizer did not confirm its quiet in time) gets another quiet time.
    return Promise.resolve(states.suspend(ctx)).then((retry) => {
      if (retry === true && ctx.state === 'running' && watched.has(ctx)) arm(ctx);
    });
  }

  /** Starts watching `ctx` (once); a context that starts running begins a new quiet time. */
  function watch(ctx) {
    if (!ctx || watched.has(ctx)) return;
    watched.set(ctx, { timer: null });
    ctx.addEventListener?.('statechange', () => {
      if (ctx.state === 'closed') {
        clock.clearTimeout(watched.get(ctx)?.timer);
        watched.delete(ctx);
      } else if (ctx.state === 'running') arm(ctx);
    });
    arm(ctx);
  }

  /** Resumes `ctx` when it is suspended and starts its quiet time again; resolves once it runs. */
  async function wake(ctx) {
    if (!ctx || ctx.state === 'closed') return;
    watch(ctx);
    await states.resume(ctx);
    arm(ctx);
  }

  /** Starts the quiet time of `ctx` again (`ms` long, else the usual one), without resuming it. */
  function touch(ctx, ms) {
    if (ctx && watched.has(ctx)) arm(ctx, ms);
  }

  return {
    watch,
    wake,
    touch,
    times: () => ({ ...times }),
    setTimes: (next) => {
      times = checkedTimes(times, next);
    },
  };
}

/** The window's keeper, made by the sound area at start-up; other areas wake their contexts through it. */
export function bindAudioIdle(win, keeper) {
  keepers.set(win, keeper);
  return keeper;
}

/** Wakes `ctx` through the window's keeper; without one, resumes it through the window's quiet steps. */
export function wakeAudio(win, ctx) {
  const keeper = keepers.get(win);
  if (keeper) return keeper.wake(ctx);
  return resumeAudio(win, ctx);
}

/**
 * Wakes `ctx` and runs `fn` (a sound of its own, started at the context's time) once the context's output is on: at
 * once when it runs with its outlet on the destination, else after the wake, since a sound started on a suspended
 * context would lose its start while the output comes back. A throw is reported under `label`.
 */
export function wakeThen(win, ctx, label, fn) {
  const woken = wakeAudio(win, ctx);
  if (ctx.state === 'running' && outletOn(ctx)) {
    attempt(label, fn);
    return;
  }
  woken.then(
    () => attempt(label, fn),
    (error) => report(label, error),
  );
}

/**
 * Starts the quiet time of `ctx` again (a sound that rings out after its last call, such as a release or an echo);
 * `ms` gives it another length.
 */
export function touchAudio(win, ctx, ms) {
  keepers.get(win)?.touch(ctx, ms);
  soundEnded(win);
}

/** Starts the paused player's quiet time of `ctx` (pausedMs, see above). */
export function touchPausedAudio(win, ctx) {
  const keeper = keepers.get(win);
  keeper?.touch(ctx, keeper.times().pausedMs);
  soundEnded(win);
}
