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

const LOCK_TITLE = 'Arrête la lecture avant d’importer un MIDI';

/** Play button: "⏸" while the player's context runs, else "▶"; importing is locked while a context is active. */
export function refreshPlayPauseUI(win) {
  const doc = win.document;
  const btn = doc.getElementById('midiPreviewBtn');
  if (!btn) return;
  const ctx = win.midiPreviewState?.ctx ?? null;
  const running = Boolean(ctx) && ctx.state === 'running';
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
