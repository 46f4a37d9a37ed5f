// Split of a one-track import into "Lead (auto)", "Backing (auto)" and, when it has channel-10 notes,
// "Drums (auto)". Pure functions; the option and the re-read live in import.js.

import { mostFrequentProgram } from './smf_read.js';
import { hasMelodicNote } from './note_store.js';

const num = (v) => typeof v === 'number' && Number.isFinite(v);
const clampInt = (v, lo, hi, def) => (num(v) ? Math.max(lo, Math.min(hi, Math.round(v))) : def);
const byStartPitch = (a, b) => a.t - b.t || a.note - b.note;

export function normalizeSplitNote(n) {
  const out = {
    t: num(n.t) ? Math.max(0, Math.round(n.t)) : 0,
    dur: num(n.dur) ? Math.max(1, Math.round(n.dur)) : 1,
    note: clampInt(n.note, 0, 127, 0),
    vel: num(n.vel) && Math.round(n.vel) !== 0 ? clampInt(n.vel, 1, 127, 96) : 96,
    ch: clampInt(n.ch, 0, 15, 0),
    prog: clampInt(n.prog, 0, 127, 0),
  };
  if (n.vib && typeof n.vib === 'object') {
    out.vib = { on: n.vib.on, tailMs: n.vib.tailMs, rateHz: n.vib.rateHz, depthCents: n.vib.depthCents };
  }
  return out;
}

const percentile = (sorted, p) => sorted[Math.round((sorted.length - 1) * p)];

/** Lead score of one channel's notes. */
export function channelScore(notes) {
  const pitches = notes.map((n) => n.note).sort((a, b) => a - b);
  const avg = pitches.reduce((s, p) => s + p, 0) / pitches.length;
  const top = pitches[pitches.length - 1];
  let score = avg + 0.4 * percentile(pitches, 0.65) + 0.18 * top;
  const prog = mostFrequentProgram(notes);
  if (prog >= 32 && prog <= 39) score -= 28;
  if (top < 62) score -= 14;
  if (pitches[0] < 43) score -= 4;
  return score;
}

function splitByChannels(groups) {
  let lead = 0;
  let best = -Infinity;
  groups.forEach((g, i) => {
    const s = channelScore(g);
    if (s > best) [lead, best] = [i, s];
  });
  return { lead: groups[lead], backing: groups.filter((_, i) => i !== lead).flat() };
}

function singleNoteScore(n, q, ppq, lastLead) {
  let s = 0;
  if (n.note >= q.q65) s += 1.8;
  else if (n.note >= q.median + 2) s += 1.0;
  if (n.note <= q.q35) s -= 1.8;
  if (n.dur >= Math.round(0.55 * ppq)) s += 0.2;
  if (lastLead && n.t - lastLead.t <= Math.round(1.5 * ppq)) {
    const d = Math.abs(n.note - lastLead.note);
    if (d <= 5) s += 1.35;
    else if (d <= 9) s += 0.55;
    else if (d >= 17) s -= 0.85;
  }
  return s;
}

function splitByOnsets(notes, ppq) {
  const tol = Math.max(4, Math.round(0.02 * ppq));
  const sorted = [...notes].sort((a, b) => a.t - b.t || b.note - a.note || b.dur - a.dur);
  const pitches = notes.map((n) => n.note).sort((a, b) => a - b);
  const q = { q35: percentile(pitches, 0.35), median: percentile(pitches, 0.5), q65: percentile(pitches, 0.65) };
  const lead = [];
  const backing = [];
  let lastLead = null;
  for (let i = 0; i < sorted.length;) {
    let j = i + 1;
    while (j < sorted.length && sorted[j].t - sorted[i].t <= tol) j += 1;
    const group = sorted.slice(i, j);
    i = j;
    if (group.length > 1) {
      let top = group[0];
      for (const n of group) if (n.note > top.note || (n.note === top.note && n.dur > top.dur)) top = n;
      lead.push(top);
      backing.push(...group.filter((n) => n !== top));
      lastLead = top;
    } else if (singleNoteScore(group[0], q, ppq, lastLead) >= 0.9) {
      lead.push(group[0]);
      lastLead = group[0];
    } else backing.push(group[0]);
  }
  return { lead, backing };
}

/** { lead, backing, drums } of one track's notes, or null when it does not split into two lines. */
export function splitOneMelodicTrackNotes(track, ppq = 480) {
  const all = (track?.notes ?? []).map(normalizeSplitNote);
  if (all.length < 2) return null;
  const drums = all.filter((n) => n.ch === 9);
  const melodic = all.filter((n) => n.ch !== 9);
  if (melodic.length < 2) return null;
  const groups = new Map();
  for (const n of melodic) {
    if (!groups.has(n.ch)) groups.set(n.ch, []);
    groups.get(n.ch).push(n);
  }
  const parts = groups.size > 1 ? splitByChannels([...groups.values()]) : splitByOnsets(melodic, ppq);
  const lead = parts.lead.sort(byStartPitch);
  const backing = parts.backing.sort(byStartPitch);
  if (lead.length < 2 || backing.length < 2) return null;
  return { lead, backing, drums: drums.sort(byStartPitch) };
}

function builtTrack(name, notes, source, drums) {
  const sorted = [...notes].sort(byStartPitch);
  const end = sorted.reduce((m, n) => Math.max(m, n.t + Math.max(1, n.dur)), 0);
  const ch = sorted.length && sorted.every((n) => n.ch === sorted[0].ch) ? sorted[0].ch : null;
  return {
    name,
    notes: sorted,
    durationTicks: end || source.durationTicks || 0,
    isDrums: drums,
    channel: drums ? 9 : ch,
    mainProg: drums ? (source.mainProg ?? 0) : mostFrequentProgram(sorted),
  };
}

/** The song itself, or a copy with its one melodic track split when the option is on and the source is an import. */
export function maybeApplyMonoSplit(song, source, enabled) {
  if (
    !song?.tracks?.length ||
    !enabled ||
    String(source ?? '').toLowerCase() !== 'import' ||
    song._tvAutoSplitApplied
  ) {
    return song;
  }
  const candidates = song.tracks.map((t, i) => [t, i]).filter(([t]) => !t.isDrums && hasMelodicNote(t));
  if (candidates.length !== 1) return song;
  const [track, idx] = candidates[0];
  const parts = splitOneMelodicTrackNotes(track, song.ppq > 0 ? song.ppq : 480);
  if (!parts || !parts.lead.length || !parts.backing.length) return song;
  const made = [
    builtTrack('Lead (auto)', parts.lead, track, false),
    builtTrack('Backing (auto)', parts.backing, track, false),
  ];
  if (parts.drums.length) made.push(builtTrack('Drums (auto)', parts.drums, track, true));
  const tracks = [...song.tracks.slice(0, idx), ...made, ...song.tracks.slice(idx + 1)];
  return {
    ...song,
    tracks,
    durationTicks: tracks.reduce((m, t) => Math.max(m, t.durationTicks), 0),
    _tvAutoSplitApplied: true,
    _tvAutoSplitLeadIdx: idx,
    _tvAutoSplitBackingIdx: idx + 1,
    _tvAutoSplitDrumsIdx: parts.drums.length ? idx + 2 : -1,
    _tvAutoSplitSourceTrackName: track.name,
  };
}
