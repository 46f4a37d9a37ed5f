// Standard MIDI File writer: a growable byte buffer, variable-length quantities and track chunks of timed events.

export class ByteWriter {
  constructor(size) {
    this.cap = Number.isFinite(size) && size > 0 ? Math.max(1024, size) : 8192;
    this.buf = new Uint8Array(this.cap);
    this.length = 0;
  }

  ensure(extra) {
    const need = this.length + extra;
    if (need <= this.cap) return;
    while (this.cap < need) this.cap = Math.floor(this.cap * 1.8) + 1024;
    const next = new Uint8Array(this.cap);
    next.set(this.buf.subarray(0, this.length));
    this.buf = next;
  }

  u8(value) {
    this.ensure(1);
    this.buf[this.length] = ((Math.trunc(Number(value) || 0) % 256) + 256) % 256;
    this.length += 1;
  }

  bytes(list) {
    if (!list || !list.length) return;
    this.ensure(list.length);
    for (const b of list) this.u8(b);
  }

  toU8() {
    return this.buf.slice(0, this.length);
  }
}

/** Appends the variable-length quantity of a value's integer part; negative values are written as 0. */
export function writeVarLenTo(w, value) {
  let v = Math.max(0, Math.trunc(Number(value) || 0));
  const groups = [v & 0x7f];
  for (v = Math.floor(v / 128); v > 0; v = Math.floor(v / 128)) groups.unshift((v & 0x7f) | 0x80);
  w.bytes(groups);
}

export const u32Bytes = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
export const u16Bytes = (n) => [(n >>> 8) & 255, n & 255];

/** One byte per UTF-16 code unit, its low 8 bits. */
export function strBytes(text) {
  text = String(text ?? '');
  const out = [];
  for (let i = 0; i < text.length; i += 1) out.push(text.charCodeAt(i) & 0xff);
  return out;
}

/** A track name as UTF-8, the encoding the reader decodes, cut to 127 bytes at a character boundary. */
export function nameBytes(text) {
  const out = [];
  for (const ch of String(text)) {
    const b = new TextEncoder().encode(ch);
    if (out.length + b.length > 127) break;
    out.push(...b);
  }
  return out;
}

/** One track chunk: name, the tempo and 4/4 when asked, an optional program, the events, End of Track. */
export function writeTrackChunk(name, channel, program, tempoUs, ppq, events, includeTempo) {
  const list = Array.isArray(events) ? events : [];
  const w = new ByteWriter(Math.max(2048, 6 * list.length + 256));
  const title = nameBytes(String(name || 'Track').slice(0, 127));
  w.bytes([0, 0xff, 0x03, title.length, ...title]);
  if (includeTempo) {
    const us = Math.max(1, Math.trunc(Number(tempoUs) || 500000));
    w.bytes([0, 0xff, 0x51, 0x03, (us >> 16) & 255, (us >> 8) & 255, us & 255]);
    w.bytes([0, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08]);
  }
  if (Number.isFinite(program) && Number.isFinite(channel) && channel !== 9) {
    w.bytes([0, 0xc0 + (channel & 15), program & 127]);
  }
  let last = 0;
  for (const e of list) {
    if (!Array.isArray(e?.bytes)) continue;
    const t = Math.max(0, Math.trunc(Number(e.t) || 0));
    writeVarLenTo(w, Math.max(0, t - last));
    last = Math.max(last, t);
    w.bytes(e.bytes);
  }
  w.bytes([0, 0xff, 0x2f, 0x00]);
  const data = w.toU8();
  return { hdr: new Uint8Array([0x4d, 0x54, 0x72, 0x6b, ...u32Bytes(data.length)]), data };
}

const num = (v) => typeof v === 'number' && Number.isFinite(v);

/** Timed events of a track's notes: the first program of each channel, then note-offs before note-ons at equal ticks. */
export function trackEvents(track) {
  const notes = track?.notes ?? [];
  const first = notes.find((n) => num(n?.ch));
  const exportCh = track?.isDrums ? 9 : num(track?.channel) ? track.channel : first ? first.ch : 0;
  const chOf = (n) => (num(n?.ch) ? ((Math.trunc(n.ch) % 16) + 16) % 16 : exportCh);
  const order = [];
  const progOf = new Map();
  for (const n of notes) {
    const ch = chOf(n);
    if (!order.includes(ch)) order.push(ch);
    if (!progOf.has(ch) && num(n?.prog)) progOf.set(ch, Math.trunc(n.prog) & 127);
  }
  const events = order
    .filter((ch) => ch !== 9 && progOf.has(ch))
    .map((ch) => ({ t: 0, order: -2, bytes: [0xc0 + ch, progOf.get(ch)] }));
  for (const n of notes) {
    if (!num(n?.note)) continue;
    const start = Math.max(0, Math.round(Number(n.t) || 0));
    const dur = Math.max(1, Math.round(Number(n.dur) || 0));
    const note = Math.max(0, Math.min(127, Math.trunc(n.note)));
    const ch = chOf(n);
    const vel = num(n.vel) ? Math.max(1, Math.min(127, Math.trunc(n.vel))) : 80;
    events.push({ t: start, order: 1, bytes: [0x90 + ch, note, vel] });
    events.push({ t: start + dur, order: 0, bytes: [0x80 + ch, note, 0] });
  }
  return events
    .map((e, i) => [e, i])
    .sort((a, b) => a[0].t - b[0].t || a[0].order - b[0].order || a[1] - b[1])
    .map(([e]) => e);
}

/** Format 1 file of the given chunks; the first carries the tempo. */
export function fileBytes(chunks, ppq) {
  const division = Math.max(1, Math.trunc(Number(ppq) || 480));
  const total = 14 + chunks.reduce((s, c) => s + 8 + c.data.length, 0);
  const out = new Uint8Array(total);
  out.set([0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, ...u16Bytes(chunks.length), ...u16Bytes(division)]);
  let at = 14;
  for (const c of chunks) {
    out.set(c.hdr, at);
    out.set(c.data, at + 8);
    at += 8 + c.data.length;
  }
  return out;
}
