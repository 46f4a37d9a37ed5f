// Why this exists: the page's script engine decides when to collect by the bytes its own objects took since its last
// collection. A Play leaves little script garbage but much memory the engine does not count behind its objects: the
// audio nodes and buffers of its notes, the messages to the synthesizer's worklet. So the engine may wait through many
// Plays before it collects, and that memory stays resident meanwhile (about 40 MB over ten play/pause cycles where it
// waited for its budget; within 20 MB where it collected every cycle or two).
//
// Once a run has ended (a Pause, a Stop, the end of the piece) and nothing has sounded for NUDGE_QUIET_MS, the page
// makes and drops one large array buffer, once for that quiet: the engine counts its bytes towards its next
// collection and collects soon, while nothing plays. The buffer's pages are never touched (the engine takes them
// zeroed from the system), so the nudge raises no resident memory (bench/memory/nudge_rss.sh). There is no other way
// to ask: the web view offers the page no collection of its own, and the window's side none either.
import { report } from '../core/report.js';

/** Quiet after a run's end before the nudge: a player who pauses mostly plays again within a few seconds. */
export const NUDGE_QUIET_MS = 3000;
/** Above the page engine's budget for its next collection after a Play (its heap then holds about 25-30 MB). */
export const NUDGE_BYTES = 32 * 1024 * 1024;

/** Makes and drops one array buffer of `bytes`; answers its length. */
export function dropLargeBuffer(bytes = NUDGE_BYTES) {
  return new ArrayBuffer(bytes).byteLength;
}

/**
 * clock {setTimeout, clearTimeout}; quiet() → true when nothing plays and no note sounds; nudge() (made and dropped
 * at most once per quiet after a run).
 */
export function createCollectNudge({ clock, quiet, quietMs = NUDGE_QUIET_MS, nudge = () => dropLargeBuffer() }) {
  let owed = false;
  let timer = null;

  function arm() {
    clock.clearTimeout(timer);
    timer = clock.setTimeout(fire, quietMs);
  }

  function fire() {
    timer = null;
    if (!owed) return;
    // Still playing, or a note sounds: looked at again a quiet time later (a run's end starts it anew).
    if (!quiet()) {
      arm();
      return;
    }
    owed = false;
    try {
      nudge();
    } catch (error) {
      report('collection nudge', error);
    }
  }

  return {
    /** A Play's run started: the quiet after it ends is owed a nudge. */
    runStarted() {
      owed = true;
      arm();
    },
    /** Something stopped sounding (a run paused or stopped, a note released): the quiet starts from now. */
    soundEnded() {
      if (owed) arm();
    },
  };
}

const nudges = new WeakMap();

/** The window's nudge, made by the sound area at start-up. */
export function bindCollectNudge(win, nudge) {
  nudges.set(win, nudge);
  return nudge;
}

/** A Play's run started in `win` (see createCollectNudge); nothing before the sound area is installed. */
export function runStarted(win) {
  nudges.get(win)?.runStarted();
}

/** Something stopped sounding in `win`: the quiet before an owed nudge starts again. */
export function soundEnded(win) {
  nudges.get(win)?.soundEnded();
}
