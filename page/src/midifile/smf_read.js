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

/** The program most notes use, drums left out (0 when none). */
export function mostFrequentProgram(notes) {
  const counts = new Map();
  let best = 0;
  let bestCount = 0;
  for (const n of notes) {
    if (n.ch === 9) continue;
    const c = (counts.get(n.prog) ?? 0) + 1;
    counts.set(n.prog, c);
    if (c > bestCount) [best, bestCount] = [n.prog, c];
  }
  return best;
}

function sharedChannel(notes) {
  if (!notes.length) return null;
  const ch = notes[0].ch;
  return notes.every((n) => n.ch === ch) ? ch : null;
}

function finishTrack(state, index) {
  // Array sort is stable: notes equal in start and key keep their emission order.
  const notes = state.notes.sort((a, b) => a.t - b.t || a.note - b.note);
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

function noteEvent(state, kind, ch, note, vel) {
  if (ch === 9) state.drums = true;
  const key = ch * 256 + note;
  if (kind === 0x90 && vel > 0) {
    const stack = state.pending.get(key);
    const entry = { t: state.tick, vel, ch, prog: state.progs[ch] };
    if (stack) stack.push(entry);
    else state.pending.set(key, [entry]);
    return;
  }
  const on = state.pending.get(key)?.pop();
  if (on) state.notes.push({ t: on.t, dur: Math.max(1, state.tick - on.t), note, vel: on.vel, ch: on.ch, prog: on.prog });
}

function readChunk(bytes, start, end, song, index) {
  const state = { tick: 0, name: '', progs: new Array(16).fill(0), pending: new Map(), notes: [], drums: false };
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
  return finishTrack(state, index);
}

function channelMessage(bytes, pos, status, state) {
  const kind = status & 0xf0;
  const ch = status & 0x0f;
  if (status >= 0xf0 || status < 0x80) return pos + 2;
  if (kind === 0x90 || kind === 0x80) {
    noteEvent(state, kind, ch, bytes[pos] ?? 0, bytes[pos + 1] ?? 0);
    return pos + 2;
  }
  if (kind === 0xc0) state.progs[ch] = bytes[pos] ?? 0;
  return pos + DATA_BYTES[kind];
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
