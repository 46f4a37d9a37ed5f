// Base64 decoders for bytes that come back from the backend (MIDI cache entries, resource files).

const SLICE_CHARS = 1_048_576; // a multiple of 4, so every slice but the last decodes without padding

/** Standard base64 to bytes; an empty array when the text is not valid base64. */
export function b64ToU8(b64) {
  try {
    const binary = globalThis.atob(String(b64 ?? ''));
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
    return out;
  } catch {
    /* text that is not base64 decodes to no bytes */
    return new Uint8Array(0);
  }
}

/** The same bytes in an ArrayBuffer of their own. */
export function b64ToArrayBuffer(b64) {
  const u8 = b64ToU8(b64);
  return u8.buffer.slice(u8.byteOffset, u8.byteOffset + u8.byteLength);
}

/** Decoder for large texts: one output allocation, filled slice by slice. */
export function b64ToArrayBufferSafe(b64) {
  try {
    const text = String(b64 ?? '').replace(/\s+/g, '');
    if (text === '') return new ArrayBuffer(0);
    const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
    const length = Math.floor((text.length * 3) / 4) - padding;
    const out = new Uint8Array(length);
    let at = 0;
    for (let start = 0; start < text.length && at < length; start += SLICE_CHARS) {
      const binary = globalThis.atob(text.slice(start, start + SLICE_CHARS));
      const n = Math.min(binary.length, length - at);
      for (let i = 0; i < n; i += 1) out[at + i] = binary.charCodeAt(i);
      at += n;
    }
    return out.buffer;
  } catch {
    /* the chunked decoder failed: the plain decoder gets its chance */
    try {
      return b64ToArrayBuffer(b64);
    } catch {
      /* text that is not base64 decodes to no bytes */
      return new ArrayBuffer(0);
    }
  }
}
