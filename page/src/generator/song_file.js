// The song assembly: one configuration becomes a format-1 Standard MIDI File with up to five tracks at 480 ticks
// per quarter note and one tempo. Bound as the generator's "file" builder.
import { report } from '../core/report.js';
import { fileBytes, writeTrackChunk } from '../midifile/smf_write.js';
import { alternateSolos } from './arrange/alt_solos.js';
import { accompanimentBreaks } from './arrange/breaks.js';
import { introAndOutro } from './arrange/intro_outro.js';
import { shapeLead } from './arrange/lead_shaping.js';
import { buildPianoPart, endPiano } from './arrange/piano_part.js';
import './bass.js';
import './chords.js';
import './drums.js';
import { callBuilder, defineBuilder } from './hooks.js';
import { rememberLeadNotes } from './last_lead.js';
import './lead/index.js';
import { clamp, fnv1a, mulberry32, roundHalfUp } from './primitives.js';
import { applyCadence, buildProgression } from './progression.js';
import { TRACK_LAYOUT, bassProgram, chordProgram, trackSwitches } from './song_tracks.js';
import { arrangementPlanFor, trackBlueprintFor, trackFlagsFor } from './style_port.js';

export const PPQ = 480;
export const NO_TRACKS_MESSAGE =
  'Switch on at least one track (drums, bass, chords, piano or lead) to generate a song.';

/** Microseconds per quarter note of a tempo: at least 40 BPM (120 when none), kept within 40..300 BPM. */
export function tempoUsFor(bpm) {
  const beats = Math.max(40, Number(bpm) || 120);
  return clamp(roundHalfUp(60000000 / beats), 200000, 1500000);
}

/** The per-role seeds of a song from its base seed and the learned tuning values. */
export function songSeeds(cfg) {
  const base = cfg.seed >>> 0;
  const tune = cfg.__tvTuneSeeds ?? {};
  const salted = (salt, name) => fnv1a(`${salt}|${base}|${(Number(tune[name]) || 0) >>> 0}`);
  return {
    base,
    drums: salted('drums', 'drums'),
    bass: salted('bass', 'bass'),
    chords: salted('chords', 'chords'),
    perc: salted('perc', 'perc'),
    lead: salted('lead', 'solo'),
    structure: salted('struct', 'structure'),
    mix: salted('mix', 'mix'),
  };
}

/** Note-on and note-off events of a part on one channel, sorted by tick with note-offs first at equal ticks. */
export function notesToEvents(notes, channel) {
  const events = [];
  for (const n of notes) {
    const vel = clamp(Math.trunc(Number(n.vel) || 0), 1, 127);
    events.push({ t: n.t, order: 1, bytes: [0x90 + channel, n.note & 127, vel] });
    events.push({ t: n.t + n.dur, order: 0, bytes: [0x80 + channel, n.note & 127, 0] });
  }
  for (const e of Array.isArray(notes.__tvPerfEvents) ? notes.__tvPerfEvents : []) {
    if (Array.isArray(e?.bytes) && e.bytes.length) {
      events.push({ t: e.t, order: typeof e.order === 'number' ? e.order : -2, bytes: e.bytes });
    }
  }
  return events
    .map((e, i) => [e, i])
    .sort((a, b) => a[0].t - b[0].t || a[0].order - b[0].order || a[1] - b[1])
    .map(([e]) => e);
}

function step(label, fn) {
  try {
    fn();
  } catch (error) {
    report(`song assembly: ${label}`, error);
  }
}

/** The lead as the loader keeps it: start, length, pitch and a copy of the vibrato. */
function leadSnapshot(lead) {
  if (!Array.isArray(lead)) return null;
  return lead.map((n) => ({
    t: n.t,
    dur: n.dur,
    note: n.note,
    vib: n.vib
      ? {
          on: Boolean(n.vib.on),
          tailMs: Number(n.vib.tailMs) || 0,
          rateHz: Number(n.vib.rateHz) || 0,
          depthCents: Number(n.vib.depthCents) || 0,
        }
      : null,
  }));
}

/** All parts of a song, arranged. `minOct` is the viewer's lowest octave (3 unless told). */
export function buildSongParts(cfg, minOct = 3) {
  const seeds = songSeeds(cfg);
  Object.assign(cfg, { percSeed: seeds.perc, structureSeed: seeds.structure, mixSeed: seeds.mix });
  const progression = buildProgression(cfg, mulberry32(seeds.base));
  step('cadence', () => applyCadence(progression));
  const parts = {};
  cfg.grooveSeed = seeds.drums;
  parts.drums = callBuilder('drums', cfg, mulberry32(seeds.drums), PPQ);
  cfg.grooveSeed = seeds.bass;
  parts.bass = callBuilder('bass', cfg, mulberry32(seeds.bass), PPQ, progression);
  cfg.grooveSeed = seeds.chords;
  parts.chords = callBuilder('chords', cfg, mulberry32(seeds.chords), PPQ, progression);
  cfg.grooveSeed = seeds.drums;
  parts.lead = callBuilder('lead', cfg, mulberry32(seeds.lead), PPQ, progression);
  if (cfg.soloTarget === 'alt_sax_piano') {
    step('alternating solos', () => {
      parts.lead = alternateSolos(cfg, PPQ, progression, (error) => report('song assembly: saxophone pads', error));
    });
  }
  step('intro and outro', () => introAndOutro(cfg, parts));
  step('lead shaping', () => shapeLead(cfg, parts.lead));
  step('viewer floor', () => {
    const floor = clamp((Number(minOct) + 1) * 12 || 48, 45, 60);
    for (const n of parts.lead) while (n.note < floor) n.note += 12;
  });
  let snapshot = null;
  step('lead snapshot', () => {
    snapshot = leadSnapshot(parts.lead);
  });
  parts.piano = [];
  step('piano part', () => {
    parts.piano = buildPianoPart(cfg, PPQ, progression);
  });
  step('piano ending', () => endPiano(cfg, parts.piano));
  step('breaks', () => accompanimentBreaks(cfg, parts));
  return { parts, progression, leadNotes: snapshot };
}

/**
 * The bytes of a song's file and its final lead notes. Refuses a configuration with every track switched off
 * (throws an error whose message is NO_TRACKS_MESSAGE) before anything is built.
 */
export function buildSongFile(cfg, options = {}) {
  const on = trackSwitches(cfg);
  if (!TRACK_LAYOUT.some((t) => on[t.key])) throw new Error(NO_TRACKS_MESSAGE);
  const { parts, leadNotes } = buildSongParts(cfg, options.minOct);
  const programs = { drums: null, bass: 33, chords: 0, piano: 0, lead: 65 };
  step('programs', () => {
    programs.bass = bassProgram(cfg.family);
    programs.chords = chordProgram(cfg.chordInstrument);
  });
  cfg._leadInst = cfg.leadInstrument === 'none' ? 'none' : 'sax';
  const tempoUs = tempoUsFor(cfg.bpm);
  const chunks = [];
  const write = (name, channel, program, notes) => {
    chunks.push(
      writeTrackChunk(name, channel, program, tempoUs, PPQ, notesToEvents(notes ?? [], channel), chunks.length === 0),
    );
  };
  const plan = arrangementPlanFor(cfg);
  const layout = plan ? learnedLayout(cfg, plan, programs, on) : null;
  if (layout?.blueprint) {
    for (const t of layout.blueprint) {
      const notes = parts[t.source] ?? [];
      if (t.source !== 'lead' && notes.length === 0) continue;
      write(t.name, t.channel, t.program, notes);
    }
  } else {
    const flags = layout?.flags ?? on;
    for (const t of TRACK_LAYOUT) {
      if (!flags[t.key]) continue;
      write(t.key === 'lead' ? `Lead (${cfg.leadInstrument})` : t.name, t.channel, programs[t.key], parts[t.key]);
    }
  }
  return { bytes: fileBytes(chunks, PPQ), leadNotes };
}

/** With a learned arrangement plan: its track flags, its programs and the track blueprint (null without one). */
function learnedLayout(cfg, plan, programs, on) {
  cfg.__tvArrangementPlanV1 = plan;
  const flags = trackFlagsFor(cfg) ?? on;
  const learned = plan.learned_programs ?? {};
  const fallbacks = { bass: programs.bass, chords: programs.chords, piano: programs.piano, lead: programs.lead };
  for (const role of ['bass', 'chords', 'piano']) {
    if (Number.isInteger(learned[role]?.program)) fallbacks[role] = learned[role].program;
  }
  if (cfg.leadInstrument === 'auto' && Number.isInteger(learned.lead?.program)) fallbacks.lead = learned.lead.program;
  Object.assign(programs, fallbacks);
  return { flags, blueprint: trackBlueprintFor(cfg, plan, fallbacks) };
}

/** The song's file as a blob of type "audio/midi"; remembers its lead notes for the loader. */
export function buildMidiFile(cfg, options) {
  const { bytes, leadNotes } = buildSongFile(cfg, options);
  rememberLeadNotes(leadNotes);
  return new Blob([bytes], { type: 'audio/midi' });
}

defineBuilder('file', buildMidiFile);
