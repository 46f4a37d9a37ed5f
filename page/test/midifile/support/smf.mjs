// Builds Standard MIDI File bytes by hand for reader tests: a header and chunks given as event byte lists.

export function vlq(n) {
  const out = [n & 0x7f];
  for (let v = Math.floor(n / 128); v > 0; v = Math.floor(v / 128)) out.unshift((v & 0x7f) | 0x80);
  return out;
}

const u32 = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const u16 = (n) => [(n >>> 8) & 255, n & 255];
const ascii = (s) => [...s].map((c) => c.charCodeAt(0));

/** A chunk of [delta, ...bytes] events, closed by End of Track unless `open`. */
export function chunk(events, { tag = 'MTrk', open = false } = {}) {
  const data = events.flatMap(([delta, ...bytes]) => [...vlq(delta), ...bytes]);
  if (!open) data.push(0, 0xff, 0x2f, 0);
  return [...ascii(tag), ...u32(data.length), ...data];
}

export function smf(chunks, { format = 1, division = 480, count = chunks.length, headerExtra = [] } = {}) {
  const header = [
    ...ascii('MThd'),
    ...u32(6 + headerExtra.length),
    ...u16(format),
    ...u16(count),
    ...u16(division),
    ...headerExtra,
  ];
  return new Uint8Array([...header, ...chunks.flat()]);
}

export const name = (text) => {
  const b = [...new TextEncoder().encode(text)];
  return [0, 0xff, 0x03, ...vlq(b.length), ...b];
};
export const meta = (type, bytes, delta = 0) => [delta, 0xff, type, ...vlq(bytes.length), ...bytes];
export const tempo = (us, delta = 0) => [delta, 0xff, 0x51, 3, (us >> 16) & 255, (us >> 8) & 255, us & 255];
export const on = (delta, ch, note, vel = 100) => [delta, 0x90 | ch, note, vel];
export const off = (delta, ch, note) => [delta, 0x80 | ch, note, 0];
export const prog = (delta, ch, p) => [delta, 0xc0 | ch, p];
