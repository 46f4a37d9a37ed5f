// Transport helpers of the player bar: time labels, the speed, and the Play button's face with the import lock.

function wholeSeconds(sec) {
  const s = Number(sec);
  return Number.isFinite(s) && s > 0 ? s : 0;
}

/** Minutes, ":" and two-digit whole seconds; negative or missing values read as 0. */
export function fmtTime(sec) {
  const s = Math.floor(wholeSeconds(sec));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

/** As fmtTime, followed by "." and three-digit milliseconds (rounded, at most 999). */
export function fmtTimeMs(sec) {
  const s = wholeSeconds(sec);
  const ms = Math.min(999, Math.round((s - Math.floor(s)) * 1000));
  return `${fmtTime(s)}.${String(ms).padStart(3, '0')}`;
}

/** Milliseconds shown for pieces under 30 s and for times with a fraction of 1 ms or more. */
export function fmtTimeSmart(sec, dur) {
  const s = wholeSeconds(sec);
  const d = Number(dur);
  const short = Number.isFinite(d) && d > 0 && d < 30;
  return short || s - Math.floor(s) >= 0.001 ? fmtTimeMs(s) : fmtTime(s);
}

/** The speed select's value when it is a positive number, else 1. */
export function getMidiSpeed(win) {
  const v = Number(win.document.getElementById('midiSpeed')?.value);
  return Number.isFinite(v) && v > 0 ? v : 1;
}

/**
 * The player is paused: it holds a context for its run to go on, and a Pause (or a position kept for the next Play)
 * stopped the run, or its context was suspended under a run. A Pause leaves the context running; the sound area
 * suspends it once it has been idle for a few seconds.
 */
export function transportPaused(win) {
  const st = win.midiPreviewState;
  const ctx = st?.ctx;
  if (!ctx || ctx.state === 'closed') return false;
  return st.isPaused === true || ctx.state === 'suspended';
}

/** The player plays: its context runs and it is not paused. */
export function transportPlaying(win) {
  const st = win.midiPreviewState;
  return st?.ctx?.state === 'running' && st.isPaused !== true;
}

const LOCK_TITLE = 'Arrête la lecture avant d’importer un MIDI';

/** Play button: "⏸" while the player plays, else "▶"; importing is locked while the player holds a context. */
export function refreshPlayPauseUI(win) {
  const doc = win.document;
  const btn = doc.getElementById('midiPreviewBtn');
  if (!btn) return;
  const ctx = win.midiPreviewState?.ctx ?? null;
  const running = transportPlaying(win);
  btn.textContent = running ? '⏸' : '▶';
  btn.dataset.icon = running ? 'pause' : 'play';
  btn.setAttribute('aria-label', running ? 'Pause' : 'Lecture');
  const active = Boolean(ctx) && ctx.state !== 'closed';
  const choose = doc.getElementById('midiChooseBtn');
  if (choose) {
    choose.disabled = active;
    choose.title = active ? LOCK_TITLE : '';
  }
  const file = doc.getElementById('midiFile');
  if (file) file.disabled = active;
}
