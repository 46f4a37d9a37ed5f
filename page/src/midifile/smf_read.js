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
export const nameLooksDrums = (name) => DRUM_WORDS.some((w) => String(name ?? '').toLowerCase().includes(w));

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

/**
 * The store of `count` notes copied out of the scratch arrays, by start, then key; the order of emission kept for
 * equal ones. Most files emit them in order already (`sorted`).
 */
function sortedStore(src, count, sorted) {
  const out = newNoteStore(count);
  out.count = count;
  if (sorted) {
    for (const f of FIELDS) out[f].set(src[f].subarray(0, count));
    return out;
  }
  const order = new Uint32Array(count);
  for (let i = 0; i < count; i += 1) order[i] = i;
  order.sort((a, b) => src.t[a] - src.t[b] || src.note[a] - src.note[b] || a - b);
  for (const f of FIELDS) {
    const from = src[f];
    const to = out[f];
    for (let i = 0; i < count; i += 1) to[i] = from[order[i]];
  }
  return out;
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
 * Arrays the reader reuses from track to track and file to file, grown when a track needs more: the notes read so
 * far, and the note-ons still waiting for their note-off (a stack per channel and key, kept as slots chained from
 * `head`). Reading a large file thus costs no object per event.
 */
const scratch = { notes: newNoteStore(1024), head: new Int32Array(16 * 256), next: new Int32Array(1024),
  tick: new Float64Array(1024), vel: new Uint8Array(1024), prog: new Uint8Array(1024), used: 0, free: -1, sorted: true };

function grown(arr, size) {
  const out = new arr.constructor(size);
  out.set(arr);
  return out;
}

function resetScratch() {
  scratch.notes.count = 0;
  scratch.head.fill(-1);
  scratch.used = 0;
  scratch.free = -1;
  scratch.sorted = true;
}

function noteOn(key, tick, vel, prog) {
  const p = scratch;
  let slot = p.free;
  if (slot >= 0) p.free = p.next[slot];
  else {
    slot = p.used++;
    if (slot >= p.next.length) {
      const size = p.next.length * 2;
      Object.assign(p, { next: grown(p.next, size), tick: grown(p.tick, size), vel: grown(p.vel, size), prog: grown(p.prog, size) });
    }
  }
  p.tick[slot] = tick;
  p.vel[slot] = vel;
  p.prog[slot] = prog;
  p.next[slot] = p.head[key];
  p.head[key] = slot;
}

function noteOff(key, note, ch, tick) {
  const p = scratch;
  const slot = p.head[key];
  if (slot < 0) return;
  p.head[key] = p.next[slot];
  p.next[slot] = p.free;
  p.free = slot;
  let s = p.notes;
  const i = s.count;
  if (i >= s.t.length) {
    const size = s.t.length * 2;
    s = newNoteStore(size);
    for (const f of FIELDS) s[f].set(p.notes[f]);
    p.notes = s;
  }
  const t = p.tick[slot];
  if (i > 0 && (s.t[i - 1] > t || (s.t[i - 1] === t && s.note[i - 1] > note))) p.sorted = false;
  s.t[i] = t;
  s.dur[i] = Math.max(1, tick - t);
  s.note[i] = note;
  s.vel[i] = p.vel[slot];
  s.ch[i] = ch;
  s.prog[i] = p.prog[slot];
  s.count = i + 1;
}

function readChunk(bytes, start, end, song, index) {
  const state = { name: '' };
  const progs = new Uint8Array(16);
  resetScratch();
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
  const store = sortedStore(scratch.notes, scratch.notes.count, scratch.sorted);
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

const toBytes = (buf) => (buf instanceof Uint8Array ? buf : new Uint8Array(buf.buffer ?? buf, buf.byteOffset ?? 0, buf.byteLength));

/** The song record of a whole file; throws with one of the refusal texts above. */
export function parseMidi(buf) {
  const bytes = toBytes(buf);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 4 || tagAt(bytes, 0) !== 'MThd') throw new Error(ERR_NO_HEADER);
  const headerLen = readU32BE(view, 4);
  const format = readU16BE(view, 8);
  const count = readU16BE(view, 10);
  const division = readU16BE(view, 12);
  if (division & 0x8000) throw new Error(ERR_SMPTE);
  const song = { tempoUs: DEFAULT_TEMPO_US, tempoTaken: false };
  const tracks = [];
  let pos = 8 + headerLen;
  for (let i = 0; i < count; i += 1) {
    if (pos + 4 > bytes.length || tagAt(bytes, pos) !== 'MTrk') throw new Error(ERR_NO_TRACK);
    const len = readU32BE(view, pos + 4);
    const start = pos + 8;
    const end = start + len;
    tracks.push(readChunk(bytes, start, Math.min(end, bytes.length), song, i));
    pos = end;
  }
  const durationTicks = tracks.reduce((m, t) => Math.max(m, t.durationTicks), 0);
  return { format, ppq: division, tempoUs: song.tempoUs, tracks, durationTicks };
}
