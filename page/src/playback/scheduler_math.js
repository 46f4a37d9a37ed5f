// Look-ahead scheduling arithmetic: the track plans, the first note of each, the audio times of a note, the
// end-of-piece delay and the follow pointer's steps. Pure.

export const LOOKAHEAD_SEC = 0.6;
export const TIMER_MS = 25;
// The run's clock starts this far ahead of the audio clock: the first hand-over (every note of the first look-ahead
// window, with its expression) takes time, and its first note must reach the synthesizer before it is due.
export const START_LEAD_SEC = 0.1;
export const END_PAD_SEC = 0.25;

const lower = (v) => String(v ?? '').toLowerCase();

export function isDrumsTrack(track) {
  return Boolean(track?.isDrums) || (track?.notes ?? []).some((n) => n.ch === 9);
}

export function isPianoTrack(track) {
  const name = lower(track?.name);
  const prog = Number.isFinite(track?.mainProg) ? track.mainProg : -1;
  return (
    name.includes('piano') ||
    name.includes('keys') ||
    ((name === '' || name.startsWith('piste ')) && prog >= 0 && prog <= 7)
  );
}

/** One plan per track, in track order; `notesOf(track, idx, isViewer, isDrums)` picks the notes it plays. */
export function buildPlans(tracks, viewerIdx, notesOf, mixEntry) {
  const plans = [];
  (tracks ?? []).forEach((track, idx) => {
    if (!track) return;
    const isViewer = idx === viewerIdx;
    const isDrums = isDrumsTrack(track);
    plans.push({
      idx,
      name: track.name || `Piste ${idx + 1}`,
      isViewer,
      isDrums,
      isPiano: isPianoTrack(track),
      mainProg: Number.isFinite(track.mainProg) ? track.mainProg : 0,
      notes: notesOf(track, idx, isViewer, isDrums) ?? [],
      nextIdx: 0,
      state: mixEntry(idx, isViewer),
      sfCh: null,
      gainNode: null,
    });
  });
  return plans;
}

/** The first note to hand over: still sounding at the offset, or (skipping carried notes) starting at it. */
export function firstNoteIdx(notes, offsetTicks, skipCarry) {
  const i = notes.findIndex((n) => (skipCarry ? n.t >= offsetTicks : n.t + n.dur >= offsetTicks));
  return i < 0 ? notes.length : i;
}

/** Audio times of a note event: a note begun before the offset plays from the offset for what is left of it. */
export function noteTimes(ev, run) {
  const startTicks = Math.max(ev.t, run.baseOffsetTicks);
  const trim = startTicks - ev.t;
  const t0 = noteStartTime(ev, run);
  const t1 = t0 + run.toSec(Math.max(1, ev.dur - trim)) / run.speed;
  return { t0, t1, trim };
}

/** The audio time a note event starts at (the offset for a note begun before it). */
function noteStartTime(ev, run) {
  return run.startCtxTime + run.toSec(Math.max(ev.t, run.baseOffsetTicks) - run.baseOffsetTicks) / run.speed;
}

export function nextStartTime(next, run) {
  return next ? noteStartTime(next, run) : null;
}

/** Hands every note due by `until` to `render`; true when every plan has handed over all its notes. */
export function scheduleUntil(plans, until, run, render) {
  // Asked on every tick of the scheduler: the plans are walked by index, with no iterator or function made.
  for (let p = 0; p < plans.length; p += 1) {
    const plan = plans[p];
    while (plan.nextIdx < plan.notes.length) {
      const ev = plan.notes[plan.nextIdx];
      // Each tick looks at every plan's next note: its times are made only once it is due.
      if (noteStartTime(ev, run) > until) break;
      const { t0, t1, trim } = noteTimes(ev, run);
      render(plan, ev, t0, t1, trim, nextStartTime(plan.notes[plan.nextIdx + 1], run));
      plan.nextIdx += 1;
    }
  }
  for (let p = 0; p < plans.length; p += 1) if (plans[p].nextIdx < plans[p].notes.length) return false;
  return true;
}

/** Milliseconds of playing time from the start to the end-of-piece stop. */
export function endStopDelayMs(durSec, offsetSec, speed) {
  return Math.max(0, Math.ceil(((durSec - offsetSec) / speed + END_PAD_SEC) * 1000));
}

const known = (v) => v !== null && v !== undefined && Number.isFinite(v);

/** The follow pointer moved on to the last onset <= cur, stepping over unknown onsets, never past `lastIdx`. */
export function advanceFollow(secs, ptr, cur, lastIdx = Infinity) {
  let p = ptr;
  while (p + 1 < secs.length && p + 1 <= lastIdx) {
    const next = secs[p + 1];
    if (known(next) && next > cur) break;
    p += 1;
  }
  return Math.min(p, lastIdx);
}

/** The key pre-pulse of the coming tile, 55..120 ms before its onset; null outside that window. */
export function prePulseFor(secs, ptr, cur) {
  const idx = ptr + 1;
  if (idx >= secs.length || !known(secs[idx])) return null;
  const onset = secs[idx];
  const after = secs[idx + 1];
  const preMs = known(after) ? Math.max(36, Math.round((after - onset) * 1000)) : 420;
  const leadMs = Math.min(120, Math.max(55, Math.round(preMs * 0.35)));
  if (cur < onset - leadMs / 1000 || cur >= onset) return null;
  return { idx, onset, preMs, leadMs };
}

/** The duration in ticks: the viewer's effective end and every other track's stored duration. */
export function songDurationTicks(tracks, viewerIdx, viewerEnd) {
  let d = viewerEnd;
  (tracks ?? []).forEach((t, i) => {
    if (t && i !== viewerIdx && Number.isFinite(t.durationTicks)) d = Math.max(d, t.durationTicks);
  });
  return d;
}

export function notesEnd(notes) {
  return notes.reduce((end, n) => Math.max(end, n.t + n.dur), 0);
}
