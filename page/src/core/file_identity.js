// Piece identity of a file's bytes: FNV-1a 32-bit, written "fnv32:" + eight hex digits + ":len:" + byte count.

export function pieceIdentity(buf) {
  const bytes = buf instanceof Uint8Array ? buf : new Uint8Array(buf);
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i += 1) {
    h ^= bytes[i];
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return `fnv32:${h.toString(16).padStart(8, '0')}:len:${bytes.length}`;
}
