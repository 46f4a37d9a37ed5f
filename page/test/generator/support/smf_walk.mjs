// A plain walk over the chunks of a Standard MIDI File for the tests: every event with its absolute tick and its
// raw bytes as written (the status byte included when the file carries it), so running status shows as a fault.

function varLen(bytes, pos) {
  let v = 0;
  let p = pos;
  for (;;) {
    const b = bytes[p++];
    v = v * 128 + (b & 0x7f);
    if (!(b & 0x80)) return [v, p];
  }
}

const DATA_BYTES = { 0x80: 2, 0x90: 2, 0xa0: 2, 0xb0: 2, 0xc0: 1, 0xd0: 1, 0xe0: 2 };

export function walkChunks(bytes) {
  const tag = (p) => String.fromCharCode(...bytes.slice(p, p + 4));
  const u32 = (p) => ((bytes[p] << 24) >>> 0) + (bytes[p + 1] << 16) + (bytes[p + 2] << 8) + bytes[p + 3];
  const header = {
    tag: tag(0),
    length: u32(4),
    format: (bytes[8] << 8) | bytes[9],
    tracks: (bytes[10] << 8) | bytes[11],
    division: (bytes[12] << 8) | bytes[13],
  };
  const chunks = [];
  let pos = 8 + header.length;
  while (pos < bytes.length) {
    const len = u32(pos + 4);
    const events = [];
    let p = pos + 8;
    let tick = 0;
    while (p < pos + 8 + len) {
      const [delta, q] = varLen(bytes, p);
      tick += delta;
      const status = bytes[q];
      let end;
      if (status === 0xff) {
        const [metaLen, r] = varLen(bytes, q + 2);
        end = r + metaLen;
      } else if (status >= 0x80) {
        end = q + 1 + DATA_BYTES[status & 0xf0];
      } else {
        throw new Error(`running status at byte ${q}`);
      }
      events.push({ tick, delta, bytes: Array.from(bytes.slice(q, end)) });
      p = end;
    }
    chunks.push({ tag: tag(pos), events });
    pos += 8 + len;
  }
  return { header, chunks };
}

/** The text of a meta event's payload (after FF, type and one length byte). */
export const metaText = (e) => String.fromCharCode(...e.bytes.slice(3));
