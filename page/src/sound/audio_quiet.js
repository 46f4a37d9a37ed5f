// Every suspend and resume of an audio context goes through here. The web view changes a context's state on the
// page's thread while it waits for its audio pipeline, and the pipeline's threads wait on the worklet's render: a
// synthesizer still computing at that moment can hold the page for good (a worklet computing 2 ms a block stopped a
// bare web view within 7 to 26 suspend/resume pairs; the same worklet idle around each change went 200 pairs). So:
//   suspend: the hand-over of notes stops at once (holdAudio), the synthesizer is told to render silence without
//            computing it (its quiet), and once the worklet confirms, the synthesizer and its chain's running noise
//            are taken off the graph (sf_engine.js), the context's outlet is taken off its destination
//            (core/audio_outlet.js), and once the render thread has gone past that, the context is suspended: the
//            output renders nothing at the suspend. Quiet alone still left a context stuck (below) where a source
//            kept rendering into the output: in a bare web view 3 stuck in 200 pairs, none in 200 with the worklet
//            node off the graph (bench/memory/suspend_race.sh). A worklet that has not answered within QUIET_ACK_MS
//            is behind (its thread busy or starved): the context is then left running, loud again (reported once),
//            and the idle keeper tries again after its quiet time;
//   resume:  the context is resumed still quiet and silent; once it runs and its clock has moved, its outlet goes
//            back on the destination, the synthesizer renders again, and only then does the hand-over go on.
// A context without a quiet synthesizer is suspended and resumed with the same order, outlet and hold. The steps of
// one context run one after the other; a step that a later request overtook is skipped (a Play right after a Pause
// never suspends). A resume by anyone else is followed the same way: the outlet and the synthesizer come back once
// the clock moves.
// A resumed context whose clock stands still for CLOCK_STILL_MS is stuck for good: its suspend ended before a
// render the web view had already handed to the worklet's thread, that late render left the audio output marked as
// playing with its pipeline stopped, so the resume started nothing, and the next resume that does start the pipeline
// waits on that render's bookkeeping for ever, holding the page. A stuck context is reported once and never changes
// state again (`audioStuck`); its owner closes it and takes a new one.
import { attemptAsync, report } from '../core/report.js';
import { holdAudio } from '../core/awake.js';
import { outletOn, putOutletBack, takeOutletOff } from '../core/audio_outlet.js';

export const QUIET_ACK_MS = 3000;
export const CLOCK_STILL_MS = 2000;
export const CLOCK_POLL_MS = 10;
/** Render blocks the clock goes past once the outlet is off, before the suspend; at most OUTLET_OFF_MS waited. */
export const OUTLET_OFF_BLOCKS = 2;
export const OUTLET_OFF_MS = 200;

/**
 * clock {setTimeout, clearTimeout}; quiet(ctx, on) → a promise that resolves once the synthesizer rendering in `ctx`
 * took `on` (quiet or not), or null when nothing in `ctx` can be quiet.
 */
export function createAudioQuiet({ clock, quiet = () => null }) {
  const entries = new WeakMap();

  function entryOf(ctx) {
    let e = entries.get(ctx);
    if (e) return e;
    e = { heading: null, steps: Promise.resolve(), busy: 0, quiet: false, ack: null, release: null, stuck: false };
    entries.set(ctx, e);
    ctx.addEventListener?.('statechange', () => {
      // A resume by anyone else: the outlet and the synthesizer come back once the clock moves, then the hand-over.
      if (ctx.state === 'running' && !e.busy && (e.quiet || e.release || !outletOn(ctx))) resume(ctx);
    });
    return e;
  }

  function step(e, fn) {
    e.busy += 1;
    const run = e.steps.then(fn).finally(() => {
      e.busy -= 1;
    });
    e.steps = run.catch(() => undefined); // a failed step is reported where it failed; the next one runs
    return run;
  }

  /** Resolves true once `promise` settles, false once `ms` passed first. */
  function within(promise, ms) {
    let tid = null;
    const bound = new Promise((resolve) => {
      tid = clock.setTimeout(() => resolve(false), ms);
    });
    const done = Promise.resolve(promise).then(
      () => true,
      (error) => {
        report('synthesizer quiet', error);
        return true;
      },
    );
    return Promise.race([done, bound]).finally(() => clock.clearTimeout(tid));
  }

  /** Resolves true once the clock of `ctx` has gone past `by` seconds from now, false once `ms` passed first. */
  function clockMoves(ctx, ms, by = 0) {
    const from = ctx.currentTime;
    return new Promise((resolve) => {
      let waited = 0;
      const look = () => {
        if (ctx.currentTime > from + by || ctx.state !== 'running') return resolve(true);
        if (waited >= ms) return resolve(false);
        waited += CLOCK_POLL_MS;
        clock.setTimeout(look, CLOCK_POLL_MS);
        return undefined;
      };
      look();
    });
  }

  /** Quiets the synthesizer in `ctx`; resolves true once the worklet took it (or nothing there can be quiet). */
  async function enterQuiet(ctx, e) {
    const ack = quiet(ctx, true);
    if (!ack) return true;
    e.quiet = true;
    const taken = Promise.resolve(ack)
      .catch((error) => report('synthesizer quiet', error))
      .then(() => {
        if (e.ack === taken) e.ack = null;
      });
    e.ack = taken;
    return quietTaken(e, 'the context is left running');
  }

  /**
   * Waits for the worklet's answer to the quiet still awaited, at most QUIET_ACK_MS; resolves whether it came (a
   * missing answer is reported once).
   */
  async function quietTaken(e, then) {
    if (!e.ack || (await within(e.ack, QUIET_ACK_MS))) return true;
    report('synthesizer quiet', new Error(`no answer within ${QUIET_ACK_MS} ms; ${then}`));
    return false;
  }

  /** The clock of a resumed context moves, else the context is stuck (reported once). */
  async function clockRuns(ctx, e) {
    if (await clockMoves(ctx, CLOCK_STILL_MS)) return;
    e.stuck = true;
    report(
      'audio clock',
      new Error(`the context runs but its clock stood still for ${CLOCK_STILL_MS} ms; it is left running`),
    );
  }

  function leaveQuiet(ctx, e) {
    if (!e.quiet) return;
    e.quiet = false;
    e.ack = null;
    const ack = quiet(ctx, false);
    Promise.resolve(ack).catch((error) => report('synthesizer quiet', error));
  }

  /**
   * Takes the outlet of `ctx` off its destination and waits until the render thread went past the change (a graph
   * change reaches it at the start of a block), so that no block rendered from then on has anything in it.
   */
  async function silence(ctx) {
    if (!takeOutletOff(ctx)) return;
    await clockMoves(ctx, OUTLET_OFF_MS, (OUTLET_OFF_BLOCKS * 128) / (ctx.sampleRate || 48000));
  }

  /** Sound again: the outlet back on the destination, the synthesizer loud, the hand-over on. */
  function sound(ctx, e) {
    putOutletBack(ctx);
    leaveQuiet(ctx, e);
    releaseHold(e);
  }

  function releaseHold(e) {
    e.release?.();
    e.release = null;
  }

  /**
   * Holds the hand-over at once, quiets the synthesizer, then suspends `ctx`; resolves once that is done: true when
   * `ctx` was left running because its synthesizer did not confirm its quiet (worth another try later).
   */
  function suspend(ctx) {
    if (!ctx || ctx.state === 'closed') return Promise.resolve(false);
    const e = entryOf(ctx);
    e.heading = 'suspended';
    e.release ??= holdAudio(ctx);
    return step(e, async () => {
      if (e.heading !== 'suspended' || ctx.state !== 'running' || e.stuck) return false;
      const taken = await enterQuiet(ctx, e);
      if (e.heading !== 'suspended' || ctx.state !== 'running' || e.stuck) return false;
      // Suspended only with the synthesizer quiet and the output silent: a render still computing when the audio
      // output stops makes the race that leaves the web view's output stuck far likelier (see above).
      if (taken) {
        await silence(ctx);
        // A Play meanwhile: the resume queued after this step brings the outlet back once the clock moves.
        if (e.heading !== 'suspended' || ctx.state !== 'running' || e.stuck) return false;
        await attemptAsync('audio suspend', () => ctx.suspend());
      }
      if (ctx.state !== 'running') return false;
      // The context refused to suspend, or its synthesizer never confirmed its quiet: it plays on as it was.
      e.heading = 'running';
      sound(ctx, e);
      return !taken;
    });
  }

  /** Resumes `ctx` while quiet; resolves once the synthesizer renders again and the hand-over goes on. */
  function resume(ctx) {
    if (!ctx || ctx.state === 'closed') return Promise.resolve();
    const e = entryOf(ctx);
    e.heading = 'running';
    return step(e, async () => {
      if (e.heading !== 'running') return;
      const resumed = ctx.state === 'suspended';
      // A quiet the worklet has not taken yet (it answered late) is waited for before the state changes again.
      if (resumed && e.quiet) await quietTaken(e, 'the context is resumed anyway');
      if (e.heading !== 'running') return;
      if (resumed && !e.stuck) await attemptAsync('audio resume', () => ctx.resume());
      if (ctx.state !== 'running' || e.heading !== 'running') return;
      if (e.quiet || !outletOn(ctx)) await clockRuns(ctx, e);
      else if (resumed) void clockRuns(ctx, e);
      if (e.heading !== 'running' || ctx.state !== 'running') return;
      sound(ctx, e);
    });
  }

  /** The state `ctx` is heading for: that of the latest suspend or resume asked, else its own. */
  function heading(ctx) {
    if (!ctx || ctx.state === 'closed') return ctx?.state;
    return entries.get(ctx)?.heading ?? ctx.state;
  }

  /** Whether `ctx` is stuck: its clock stood still after a resume, and its state is no longer changed. */
  const stuck = (ctx) => Boolean(ctx && entries.get(ctx)?.stuck);

  return { suspend, resume, heading, stuck };
}

const helpers = new WeakMap();

/** The window's helper: made at first use; the sound area hands over how its synthesizer goes quiet. */
function helperOf(win) {
  let h = helpers.get(win);
  if (!h) {
    const source = { quiet: () => null };
    h = { source, q: createAudioQuiet({ clock: win, quiet: (ctx, on) => source.quiet(ctx, on) }) };
    helpers.set(win, h);
  }
  return h;
}

/** `quiet(ctx, on)` of the window's synthesizer (see createAudioQuiet). */
export function bindAudioQuiet(win, quiet) {
  helperOf(win).source.quiet = quiet;
}

/** The window's suspend, resume and heading (see createAudioQuiet). */
export const audioStates = (win) => helperOf(win).q;
export const suspendAudio = (win, ctx) => helperOf(win).q.suspend(ctx);
export const resumeAudio = (win, ctx) => helperOf(win).q.resume(ctx);
/** 'running' from the moment a resume is asked, 'suspended' from the moment a suspend is asked. */
export const audioHeading = (win, ctx) => helperOf(win).q.heading(ctx);
/** Whether `ctx` is stuck (see createAudioQuiet): its owner closes it and takes a new context. */
export const audioStuck = (win, ctx) => helperOf(win).q.stuck(ctx);
