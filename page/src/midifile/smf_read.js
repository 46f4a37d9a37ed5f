// Standard MIDI File reader: notes with channel, velocity and program, track names, the song's first tempo and a
// drum flag per track. No tempo map, controllers, pitch bend or lyrics are kept.
import { attachNotes, newNoteStore } from './note_store.js';

export const DEFAULT_TEMPO_US = 500000;
export const ERR_NO_HEADER = 'MIDI: header MThd manquant';
export const ERR_SMPTE = 'MIDI: SMPTE timing non supporté';
export const ERR_NO_TRACK = 'MIDI: track MTrk manquant';

const DRUM_WORDS = ['drum', 'perc', 'kick', 'snare', 'hat', 'beat', 'batt'];
const DATA_BYTES = { 0xc0: 1, 0xd0: 1, 0xa0: 2, 0xb0: 2, 0xe0: 2 };
const decoder = new TextDecoder('utf-8');

export const readU32BE = (view, pos) => view.getUint32(pos, false);
export const readU16BE = (view, pos) => view.getUint16(pos, false);

/** Variable-length quantity at `pos`: [value, position after it]; at most four bytes. */
export function readVarLen(bytes, pos) {
  let value = 0;
  for (let i = 0; i < 4; i += 1) {
    const b = bytes[pos] ?? 0;
    pos += 1;
    value = value * 128 + (b & 0x7f);
    if (!(b & 0x80)) break;
  }
  return [value, pos];
}

// The reader's own walk takes its quantities through this one record, so reading a large file allocates no pairs.
const vl = { value: 0, pos: 0 };
function varLenAt(bytes, pos) {
  let value = 0;
  for (let i = 0; i < 4; i += 1) {
    const b = bytes[pos] ?? 0;
    pos += 1;
    value = value * 128 + (b & 0x7f);
    if (!(b & 0x80)) break;
  }
  vl.value = value;
  vl.pos = pos;
  return vl;
}

const tagAt = (bytes, pos) => String.fromCharCode(bytes[pos], bytes[pos + 1], bytes[pos + 2], bytes[pos + 3]);

/** Whether a lower-cased track name reads as a drum track. */
export const nameLooksDrums = (name) =>
  DRUM_WORDS.some((w) =>
    String(name ?? '')
      .toLowerCase()
      .includes(w),
  );

/** The program most notes use, drums left out (0 when none); on a tie the program that reached the count first. */
export function mostFrequentProgram(notes) {
  const counts = new Int32Array(256);
  let others = null;
  let best = 0;
  let bestCount = 0;
  for (const n of notes) {
    if (n.ch === 9) continue;
    const p = n.prog;
    let c;
    if ((p & 0xff) === p) c = ++counts[p];
    else {
      others ??= new Map();
      c = (others.get(p) ?? 0) + 1;
      others.set(p, c);
    }
    if (c > bestCount) {
      best = p;
      bestCount = c;
    }
  }
  return best;
}

/** The program most notes of a store use, drums left out, counted as `mostFrequentProgram` counts a list. */
function storeMainProgram(s) {
  const counts = new Int32Array(256);
  let best = 0;
  let bestCount = 0;
  for (let i = 0; i < s.count; i += 1) {
    if (s.ch[i] === 9) continue;
    const p = s.prog[i];
    const c = ++counts[p];
    if (c > bestCount) {
      best = p;
      bestCount = c;
    }
  }
  return best;
}

function sharedChannel(s) {
  if (!s.count) return null;
  const ch = s.ch[0];
  for (let i = 1; i < s.count; i += 1) if (s.ch[i] !== ch) return null;
  return ch;
}

const FIELDS = ['t', 'dur', 'note', 'vel', 'ch', 'prog'];

/** Puts the notes of `s` in order of start, then key; the order of emission kept for equal ones. */
function sortStore(s) {
  const order = new Uint32Array(s.count);
  for (let i = 0; i < s.count; i += 1) order[i] = i;
  order.sort((a, b) => s.t[a] - s.t[b] || s.note[a] - s.note[b] || a - b);
  for (const f of FIELDS) {
    const from = s[f].slice();
    const to = s[f];
    for (let i = 0; i < s.count; i += 1) to[i] = from[order[i]];
  }
}

function readMeta(bytes, pos, end, state, song) {
  const type = bytes[pos] ?? 0;
  const { value: len, pos: at } = varLenAt(bytes, pos + 1);
  const data = bytes.subarray(Math.min(at, end), Math.min(at + len, end));
  if (type === 0x03) state.name = decoder.decode(data);
  else if ((type === 0x04 || type === 0x01) && !state.name) state.name = decoder.decode(data);
  else if (type === 0x51 && len === 3 && !song.tempoTaken && data.length === 3) {
    song.tempoUs = (data[0] << 16) | (data[1] << 8) | data[2];
    song.tempoTaken = true;
  }
  return at + len;
}

/**
 * The reader's state: the notes of the whole file, written once into one store made for the most notes the file's
 * bytes can hold (six bytes a note at least), each track a view of its part; and the note-ons still waiting for their
 * note-off (a stack per channel and key, kept as slots chained from `head`), reused from track to track and file to
 * file. Reading a large file thus costs no object per event, and no copy of its notes.
 */
const reader = {
  notes: newNoteStore(0),
  start: 0,
  end: 0,
  sorted: true,
  head: new Int32Array(16 * 256),
  next: new Int32Array(256),
  tick: new Float64Array(256),
  vel: new Uint8Array(256),
  prog: new Uint8Array(256),
  used: 0,
  free: -1,
};

function grown(arr, size) {
  const out = new arr.constructor(size);
  out.set(arr);
  return out;
}

function startFile(bytes, chunks) {
  reader.notes = newNoteStore(Math.floor(bytes / 6) + chunks + 1);
  reader.start = 0;
  reader.end = 0;
}

/** The reader lets go of the file's notes (its tracks keep their parts). */
function endFile() {
  reader.notes = newNoteStore(0);
  reader.start = 0;
  reader.end = 0;
}

function startTrack() {
  reader.start = reader.end;
  reader.sorted = true;
  reader.head.fill(-1);
  reader.used = 0;
  reader.free = -1;
}

/** The current track's notes, in order. */
function endTrack() {
  const { notes, start, end } = reader;
  const s = { count: end - start };
  for (const f of FIELDS) s[f] = notes[f].subarray(start, end);
  if (!reader.sorted) sortStore(s);
  return s;
}

/** A store with room for more notes, holding the current track's so far (the tracks before keep their views). */
function moreRoom() {
  const { notes, start, end } = reader;
  const next = newNoteStore(Math.max(1024, (end - start) * 2));
  for (const f of FIELDS) next[f].set(notes[f].subarray(start, end));
  Object.assign(reader, { notes: next, start: 0, end: end - start });
}

function noteOn(key, tick, vel, prog) {
  const p = reader;
  let slot = p.free;
  if (slot >= 0) p.free = p.next[slot];
  else {
    slot = p.used++;
    if (slot >= p.next.length) {
      const size = p.next.length * 2;
      Object.assign(p, {
        next: grown(p.next, size),
        tick: grown(p.tick, size),
        vel: grown(p.vel, size),
        prog: grown(p.prog, size),
      });
    }
  }
  p.tick[slot] = tick;
  p.vel[slot] = vel;
  p.prog[slot] = prog;
  p.next[slot] = p.head[key];
  p.head[key] = slot;
}

function noteOff(key, note, ch, tick) {
  const p = reader;
  const slot = p.head[key];
  if (slot < 0) return;
  p.head[key] = p.next[slot];
  p.next[slot] = p.free;
  p.free = slot;
  if (p.end >= p.notes.t.length) moreRoom();
  const s = p.notes;
  const i = p.end;
  const t = p.tick[slot];
  if (i > p.start && (s.t[i - 1] > t || (s.t[i - 1] === t && s.note[i - 1] > note))) p.sorted = false;
  s.t[i] = t;
  s.dur[i] = Math.max(1, tick - t);
  s.note[i] = note;
  s.vel[i] = p.vel[slot];
  s.ch[i] = ch;
  s.prog[i] = p.prog[slot];
  p.end = i + 1;
}

function readChunk(bytes, start, end, song, index) {
  const state = { name: '' };
  const progs = new Uint8Array(16);
  startTrack();
  let pos = start;
  let running = 0;
  let tick = 0;
  let drums = false;
  // One loop with the common cases written out: a file is read once, mostly before the engine has compiled it.
  while (pos < end) {
    const first = bytes[pos];
    if (first < 0x80) {
      tick += first;
      pos += 1;
    } else {
      tick += varLenAt(bytes, pos).value;
      pos = vl.pos;
    }
    if (pos >= end) break;
    if (bytes[pos] >= 0x80) running = bytes[pos++];
    const kind = running & 0xf0;
    if (kind === 0x90 || kind === 0x80) {
      const ch = running & 0x0f;
      const note = bytes[pos] ?? 0;
      const vel = bytes[pos + 1] ?? 0;
      pos += 2;
      if (ch === 9) drums = true;
      if (kind === 0x90 && vel > 0) noteOn(ch * 256 + note, tick, vel, progs[ch]);
      else noteOff(ch * 256 + note, note, ch, tick);
    } else if (running === 0xff) pos = readMeta(bytes, pos, end, state, song);
    else if (running === 0xf0 || running === 0xf7) pos = varLenAt(bytes, pos).pos + vl.value;
    else if (running >= 0xf0 || running < 0x80) pos += 2;
    else {
      if (kind === 0xc0) progs[running & 0x0f] = bytes[pos] ?? 0;
      pos += DATA_BYTES[kind];
    }
  }
  const store = endTrack();
  const last = store.count - 1;
  const track = {
    name: state.name || `Piste ${index + 1}`,
    notes: null,
    durationTicks: last >= 0 ? store.t[last] + store.dur[last] : 0,
    isDrums: drums || nameLooksDrums(state.name),
    channel: sharedChannel(store),
    mainProg: storeMainProgram(store),
  };
  return attachNotes(track, store);
}

const toBytes = (buf) =>
  buf instanceof Uint8Array ? buf : new Uint8Array(buf.buffer ?? buf, buf.byteOffset ?? 0, buf.byteLength);

/** The song record of a whole file; throws with one of the refusal texts above. */
export function parseMidi(buf) {
  const bytes = toBytes(buf);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  // The header's fields end at byte 14 and a track's length at 8 bytes past its tag: a file cut short before them is
  // refused as missing that header.
  if (bytes.length < 14 || tagAt(bytes, 0) !== 'MThd') throw new Error(ERR_NO_HEADER);
  const headerLen = readU32BE(view, 4);
  const format = readU16BE(view, 8);
  const count = readU16BE(view, 10);
  const division = readU16BE(view, 12);
  if (division & 0x8000) throw new Error(ERR_SMPTE);
  const song = { tempoUs: DEFAULT_TEMPO_US, tempoTaken: false };
  const tracks = [];
  let pos = 8 + headerLen;
  startFile(bytes.length, count);
  try {
    for (let i = 0; i < count; i += 1) {
      if (pos + 8 > bytes.length || tagAt(bytes, pos) !== 'MTrk') throw new Error(ERR_NO_TRACK);
      const len = readU32BE(view, pos + 4);
      const start = pos + 8;
      const end = start + len;
      tracks.push(readChunk(bytes, start, Math.min(end, bytes.length), song, i));
      pos = end;
    }
  } finally {
    endFile();
  }
  const durationTicks = tracks.reduce((m, t) => Math.max(m, t.durationTicks), 0);
  return { format, ppq: division, tempoUs: song.tempoUs, tracks, durationTicks };
}
