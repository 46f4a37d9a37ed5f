// Conversions between a track and the note sequence: note mapping and naming, the one-line reduction shown as
// tiles, sequence items back to timed notes, and the cleaned note list of a background track.

const NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
const num = (v) => typeof v === 'number' && Number.isFinite(v);
export const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
export const ppqOf = (song) => (num(song?.ppq) && song.ppq > 0 ? song.ppq : 480);

export function midiNoteToName(n) {
  const m = Math.round(n);
  return `${NAMES[((m % 12) + 12) % 12]}${Math.floor(m / 12) - 1}`;
}

/** Note number after the octave shift and the range policy. */
export function applyRangePolicy(n, opts) {
  let v = Math.round(n) + 12 * (Number(opts.octShift) || 0);
  const lo = (opts.minOct + 1) * 12;
  const hi = (opts.maxOct + 1) * 12 + 11;
  if (opts.policy === 'wrap') {
    while (v < lo) v += 12;
    while (v > hi) v -= 12;
  }
  return clamp(v, lo, hi);
}

const copyVib = (v) =>
  v && typeof v === 'object' ? { on: v.on, tailMs: v.tailMs, rateHz: v.rateHz, depthCents: v.depthCents } : null;

/** The highest line of a track as one note at a time, chords and flams folded into their top note. */
export function viewerSafeNotes(notes, ppq) {
  const cluster = Math.max(6, Math.round(0.02 * ppq));
  const minDur = Math.max(18, Math.round(0.045 * ppq));
  const minGap = Math.max(3, Math.round(0.01 * ppq));
  const clean = (notes ?? [])
    .filter((n) => num(n?.note) && num(n?.t))
    .map((n) => ({
      note: Math.round(n.note),
      t: Math.max(0, Math.round(n.t)),
      dur: num(n.dur) ? Math.max(1, Math.round(n.dur)) : minDur,
      vib: copyVib(n.vib),
    }))
    .sort((a, b) => a.t - b.t || b.note - a.note || b.dur - a.dur);
  const picks = [];
  let group = null;
  for (const n of clean) {
    if (group && n.t - group.last <= cluster) {
      group.last = n.t;
      if (n.note > group.top.note || (n.note === group.top.note && n.dur > group.top.dur)) group.top = n;
    } else {
      group = { start: n.t, last: n.t, top: n };
      picks.push(group);
    }
  }
  const kept = [];
  for (const g of picks) {
    const start = g.start;
    const end = start + Math.max(minDur, g.top.dur);
    const prev = kept[kept.length - 1];
    if (prev && prev.note === g.top.note && start <= prev.end + cluster) {
      prev.end = Math.max(prev.end, end);
      if (!prev.vib && g.top.vib) prev.vib = g.top.vib;
      continue;
    }
    if (prev && prev.end - start >= minGap) prev.end = Math.max(prev.start + minDur, start - minGap);
    kept.push({ note: g.top.note, start, end, vib: g.top.vib });
  }
  return kept.map((k) => ({ note: k.note, t: k.start, dur: Math.max(1, k.end - k.start), vib: k.vib }));
}

/** Cleaned notes of a background track: same-key notes that touch or overlap merged, the louder velocity kept. */
export function playbackSafeNotes(notes, ppq) {
  const merge = Math.max(6, Math.round(0.02 * ppq));
  const minDur = Math.max(1, Math.round(0.02 * ppq));
  const groups = new Map();
  for (const n of notes ?? []) {
    if (!num(n?.note) || !num(n?.t)) continue;
    const c = {
      t: Math.max(0, Math.round(n.t)),
      dur: num(n.dur) ? Math.max(minDur, Math.round(n.dur)) : minDur,
      note: clamp(Math.round(n.note), 0, 127),
      vel: num(n.vel) ? clamp(Math.round(n.vel), 1, 127) : 96,
      ch: num(n.ch) ? clamp(Math.round(n.ch), 0, 15) : 0,
      prog: num(n.prog) ? clamp(Math.round(n.prog), 0, 127) : 0,
    };
    const key = c.ch * 256 + c.note;
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(c);
  }
  const out = [];
  for (const group of groups.values()) {
    group.sort((a, b) => a.t - b.t || a.dur - b.dur);
    let run = null;
    for (const n of group) {
      if (run && n.t <= run.end + merge) {
        run.end = Math.max(run.end, n.t + n.dur);
        run.vel = Math.max(run.vel, n.vel);
        continue;
      }
      if (run) out.push(closeRun(run, minDur));
      run = { ...n, end: n.t + n.dur };
    }
    if (run) out.push(closeRun(run, minDur));
  }
  return out.sort((a, b) => a.t - b.t || a.note - b.note || a.ch - b.ch);
}

// Each track's cleaned notes, kept per note list: a Play reads every background track's, and rebuilding them made
// about a megabyte of garbage per Play. An edit gives a track a new list, so that the next Play rebuilds it; a kept
// answer is frozen, as every run shares it.
const safeByNotes = new WeakMap();

/** playbackSafeNotes of a track's note list, built once per list and ppq. */
export function keptPlaybackSafeNotes(notes, ppq) {
  if (!Array.isArray(notes)) return playbackSafeNotes(notes, ppq);
  const kept = safeByNotes.get(notes);
  if (kept && kept.ppq === ppq && kept.length === notes.length) return kept.safe;
  const safe = Object.freeze(playbackSafeNotes(notes, ppq));
  safeByNotes.set(notes, { ppq, length: notes.length, safe });
  return safe;
}

function closeRun(run, minDur) {
  const { end, ...n } = run;
  return { ...n, dur: Math.max(minDur, end - n.t) };
}

export const computeDurationTicksFromNotes = (notes) =>
  (notes ?? []).reduce((m, n) => Math.max(m, (Number(n.t) || 0) + (Number(n.dur) || 0)), 0);

/** Whether the text is a whole number in digits, with a minus sign or not ("-12", "60"). Each note of a piece is
 * read so at every Play: no pattern is run for it. */
function isWholeNumberText(text) {
  const from = text.startsWith('-') ? 1 : 0;
  if (text.length === from) return false;
  for (let i = from; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) return false;
  }
  return true;
}

function itemNumber(item, nameToMidi, map) {
  const raw = item && typeof item === 'object' ? item.note : item;
  let n = null;
  if (num(raw)) n = Math.round(raw);
  else if (typeof raw === 'string' && isWholeNumberText(raw.trim())) n = Number(raw.trim());
  else if (typeof raw === 'string') n = nameToMidi(raw);
  if (!num(n)) return null;
  if (item && typeof item === 'object') {
    if (num(item.mappedMidi)) return item.mappedMidi;
    if (num(item.rawMidi)) return map(item.rawMidi);
  }
  return n;
}

// What a bare note (a name or number, no record) carries: no timing and no vibrato.
const BARE_NOTE = Object.freeze({});

/** Timed notes of sequence items (records or bare notes); untimed items follow each other. */
export function detailedToTrackNotes(items, { ppq, nameToMidi, map, random = Math.random }) {
  const defDur = Math.max(1, Math.round(0.45 * ppq));
  const gap = Math.max(0, Math.round(0.08 * ppq));
  let time = 0;
  const out = [];
  // Run once per Play over every note of the piece, by index: an iterator would make a record per note.
  const list = items ?? [];
  for (let i = 0; i < list.length; i += 1) {
    const item = list[i];
    if (item === null || item === undefined || item === '') continue;
    const note = itemNumber(item, nameToMidi, map);
    if (note === null) continue;
    const rec = typeof item === 'object' ? item : BARE_NOTE;
    const timed = num(rec.startTicks);
    const t = timed ? Math.max(0, Math.round(rec.startTicks)) : time;
    const dur = num(rec.durTicks) ? Math.max(1, Math.round(rec.durTicks)) : defDur;
    if (!timed) time = t + dur + gap;
    out.push({ t, dur, note, vib: copyVib(rec.vib) });
  }
  if (out.some((n, i) => i && n.t < out[i - 1].t)) out.sort((a, b) => a.t - b.t || a.note - b.note);
  for (let i = 0; i < out.length; i += 1) addTailVibrato(out[i], ppq, random);
  return out;
}

function addTailVibrato(n, ppq, random) {
  if (n.vib?.on) return;
  if (n.dur < Math.round(0.9 * ppq)) return;
  const nearBarEnd = (n.t + n.dur) % (4 * ppq) >= Math.round(3.5 * ppq);
  if (!(random() < (nearBarEnd ? 0.35 : 0.18))) return;
  n.vib = {
    on: true,
    tailMs: Math.max(80, Math.min(420, Math.round((n.dur / ppq) * 180))),
    rateHz: nearBarEnd ? 5.8 : 5.2,
    depthCents: nearBarEnd ? 22 : 16,
  };
}
