// Standard MIDI File reader: notes with channel, velocity and program, track names, the song's first tempo and a
// drum flag per track. No tempo map, controllers, pitch bend or lyrics are kept.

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

function sharedChannel(notes) {
  if (!notes.length) return null;
  const ch = notes[0].ch;
  return notes.every((n) => n.ch === ch) ? ch : null;
}

const byStartKey = (a, b) => a.t - b.t || a.note - b.note;

/** Notes by start, then key; the order of emission kept for equal ones. Most files emit them in order already. */
function sortNotes(notes) {
  for (let i = 1; i < notes.length; i += 1) {
    if (byStartKey(notes[i - 1], notes[i]) > 0) return notes.sort(byStartKey);
  }
  return notes;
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
 * The note-ons of one track still waiting for their note-off: a stack per channel and key, kept as slots of typed
 * arrays chained from `head`, so that a long track costs no object per event. A note-on takes at least two bytes, so
 * a chunk of `len` bytes never holds more than len / 2 of them.
 */
function pendingStacks(len) {
  const size = (len >> 1) + 1;
  return { head: new Int32Array(16 * 256).fill(-1), next: new Int32Array(size), tick: new Float64Array(size),
    vel: new Uint8Array(size), prog: new Uint8Array(size), used: 0, free: -1 };
}

function noteOn(p, key, tick, vel, prog) {
  let slot = p.free;
  if (slot >= 0) p.free = p.next[slot];
  else slot = p.used++;
  p.tick[slot] = tick;
  p.vel[slot] = vel;
  p.prog[slot] = prog;
  p.next[slot] = p.head[key];
  p.head[key] = slot;
}

function noteOff(p, key, note, ch, tick, notes) {
  const slot = p.head[key];
  if (slot < 0) return;
  p.head[key] = p.next[slot];
  p.next[slot] = p.free;
  p.free = slot;
  const t = p.tick[slot];
  notes.push({ t, dur: Math.max(1, tick - t), note, vel: p.vel[slot], ch, prog: p.prog[slot] });
}

function channelMessage(bytes, pos, status, state) {
  const kind = status & 0xf0;
  const ch = status & 0x0f;
  if (status >= 0xf0 || status < 0x80) return pos + 2;
  if (kind === 0x90 || kind === 0x80) {
    const note = bytes[pos] ?? 0;
    const vel = bytes[pos + 1] ?? 0;
    if (ch === 9) state.drums = true;
    if (kind === 0x90 && vel > 0) noteOn(state.pending, ch * 256 + note, state.tick, vel, state.progs[ch]);
    else noteOff(state.pending, ch * 256 + note, note, ch, state.tick, state.notes);
    return pos + 2;
  }
  if (kind === 0xc0) state.progs[ch] = bytes[pos] ?? 0;
  return pos + DATA_BYTES[kind];
}

function readChunk(bytes, start, end, song, index) {
  const state = { tick: 0, name: '', progs: new Uint8Array(16), pending: pendingStacks(end - start), notes: [], drums: false };
  let pos = start;
  let running = 0;
  while (pos < end) {
    state.tick += varLenAt(bytes, pos).value;
    pos = vl.pos;
    if (pos >= end) break;
    if (bytes[pos] >= 0x80) running = bytes[pos++];
    if (running === 0xff) pos = readMeta(bytes, pos, end, state, song);
    else if (running === 0xf0 || running === 0xf7) {
      const { value: len, pos: after } = varLenAt(bytes, pos);
      pos = after + len;
    } else pos = channelMessage(bytes, pos, running, state);
  }
  const notes = sortNotes(state.notes);
  const last = notes[notes.length - 1];
  return {
    name: state.name || `Piste ${index + 1}`,
    notes,
    durationTicks: last ? last.t + last.dur : 0,
    isDrums: state.drums || nameLooksDrums(state.name),
    channel: sharedChannel(notes),
    mainProg: mostFrequentProgram(notes),
  };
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
