// Preloading and warming the SoundFont with the status pill: "Loading…", then "Ready", "Idle" or an error.
import { resumeIfSuspended } from './preview_audio.js';
import { synthCall } from './synth_calls.js';
import { SF_BASE_GAIN } from './sf_records.js';
import { describeError, reportToLog } from '../core/page_log.js';
import { report } from '../core/report.js';
import { markStep } from '../core/step_marks.js';

export const PRELOAD_TIMEOUT_MS = 3500;

/** The status pill's text for a download `done` bytes into `total`. */
export function loadingText(done, total) {
  return total > 0 ? `Loading… ${Math.min(100, Math.floor((100 * done) / total))}%` : 'Loading…';
}
/** A SoundFont step that failed: the console gets it under its tag, and so does the program's log file (where a user
 * without a console looks for why there is no sound). */
export function logSoundFailure(tag, err, win = globalThis) {
  console.error(tag, err);
  reportToLog('error', `${tag} ${describeError(err)}`, win);
}

export const WARM_KEYS = [48, 52, 55, 57, 60, 62, 64, 67, 69, 72, 76, 79, 84];
export const WARM_VELOCITIES = [18, 88];

/** parts: engine, audio (preview audio), ui {setStatus, setPlayEnabled}, clock, log(tag, err) (logSoundFailure when
 * not given), resume(ctx) (the window's, from audio_quiet.js), startGate {wait()} (optional: the preload starts, and
 * its worklet set-up goes on, when the host's calls give way; see core/host_quiet.js), win (optional: the window whose
 * timeline gets the steps' marks, see core/step_marks.js). */
export function createSoundFontPreload(parts) {
  const { engine, audio, ui, clock, resume = resumeIfSuspended, log = logSoundFailure, startGate = null } = parts;
  const { win = null } = parts;
  const sleep = (ms) => new Promise((resolve) => clock.setTimeout(resolve, ms));
  const status = { loadedOnce: false, inFlight: null };

  // A warm-up can outlast the preload's wait (a slow machine): it gives way as soon as playback or a preview sets
  // the synthesizer up again, so that none of its notes sound and its muted gain does not undo theirs.
  async function warm(synth) {
    const mark = engine.state?.applied;
    const claimed = () => engine.state?.applied !== mark;
    synthCall(synth, 'setGain', 0);
    for (const vel of WARM_VELOCITIES) {
      for (const key of WARM_KEYS) {
        if (claimed()) return;
        synthCall(synth, 'midiNoteOn', 0, key, vel);
        await sleep(18);
        synthCall(synth, 'midiNoteOff', 0, key);
        if (claimed()) return;
        await sleep(10);
      }
    }
    // The warm-up notes' release tails would sound once the gain is back: cut them first.
    synthCall(synth, 'midiAllSoundsOff', 0);
    synthCall(synth, 'setGain', SF_BASE_GAIN);
  }

  async function preloadNow() {
    // Creating an audio context can hold the page for a second: the download starts after it, while the synthesizer
    // starts. A body arriving while the page is held piles up in the web view, which then hands the page the whole
    // pile at once, in one long task.
    markStep(win, 'SoundFont preload: audio context');
    const ctx = audio.ensure();
    if (!ctx) throw new Error('Audio context unavailable');
    // The download holds the page's thread too, a little for each piece the web view hands over: it waits for the
    // host's calls as the worklet's steps do.
    await startGate?.wait();
    // The synthesizer's own load just below asks for the SoundFont again, so a failed prefetch costs only the head
    // start; it is told once all the same, as the second ask may well succeed and never say why the first failed.
    await engine.prefetchSoundFont?.().catch((error) => report('SoundFont prefetch', error));
    await resume(ctx);
    const setupsBefore = engine.setups();
    markStep(win, 'SoundFont preload: synthesizer');
    const rec = await engine.previewEnsure(ctx, audio.destination(ctx), { background: true });
    markStep(win, 'SoundFont preload: warm-up');
    // Playback set up while the synthesizer was still loading: no warm-up, whose muted gain would silence it.
    if (engine.setups() - setupsBefore <= 1) await warm(rec.synth);
    markStep(win, 'SoundFont preload: ready');
    status.loadedOnce = true;
  }

  function withTimeout(task) {
    let tid = null;
    const timeout = new Promise((resolve, reject) => {
      tid = clock.setTimeout(() => reject(new Error('SF2 preload timeout (need user gesture?)')), PRELOAD_TIMEOUT_MS);
    });
    return Promise.race([task, timeout]).finally(() => clock.clearTimeout(tid));
  }

  async function run() {
    ui.setStatus('Loading…');
    ui.setPlayEnabled(false);
    let waitedOut = false;
    // The audio context and the worklet's set-up hold the page's thread for up to seconds, and with it every answer
    // of the host: the page's own start-up calls go first. The wait for the load starts once it has started.
    await startGate?.wait();
    try {
      const task = preloadNow();
      // A load that outlasts the wait below still ends in Ready; one that fails after it is told then (a failure
      // within the wait is the catch's to tell).
      task.then(
        () => ui.setStatus('Ready'),
        (err) => {
          if (!waitedOut) return;
          ui.setStatus('Error (see console)');
          log('[SF2 preload]', err);
        },
      );
      await withTimeout(task);
      ui.setStatus('Ready');
    } catch (err) {
      /* the status line tells the user */
      const text = String(err?.message ?? err);
      waitedOut = text.includes('timeout');
      ui.setStatus(waitedOut ? 'Idle' : 'Error (see console)');
      log('[SF2 preload]', err);
    } finally {
      ui.setPlayEnabled(true);
      status.inFlight = null;
    }
  }

  function preloadWithUI() {
    if (status.loadedOnce) {
      ui.setStatus('Ready');
      return Promise.resolve();
    }
    if (!status.inFlight) status.inFlight = run();
    return status.inFlight;
  }

  return {
    preloadWithUI,
    preloadNow,
    status,
    forget: () => {
      status.loadedOnce = false;
    },
  };
}
