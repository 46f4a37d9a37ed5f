// Minimal animated GIF writer: RGBA frames mapped onto one fixed 256-colour palette (a 6 x 7 x 6 colour cube and
// grey steps), LZW-compressed, looping for ever. Enough for the help guides' short animations.
const LEVELS_R = [0, 51, 102, 153, 204, 255];
const LEVELS_G = [0, 42, 85, 128, 170, 213, 255];
const LEVELS_B = [0, 51, 102, 153, 204, 255];

export const PALETTE = (() => {
  const p = [];
  for (const r of LEVELS_R) for (const g of LEVELS_G) for (const b of LEVELS_B) p.push([r, g, b]);
  for (let i = p.length; i < 256; i += 1) {
    const v = Math.round(((i - 252) / 4) * 255);
    p.push([v, v, v]);
  }
  return p;
})();

const nearest = (levels, v) => {
  let best = 0;
  for (let i = 1; i < levels.length; i += 1) if (Math.abs(levels[i] - v) < Math.abs(levels[best] - v)) best = i;
  return best;
};

/** Palette index of each pixel of an RGBA picture. */
export function indexPixels(rgba) {
  const out = new Uint8Array(rgba.length / 4);
  for (let i = 0; i < out.length; i += 1) {
    const r = nearest(LEVELS_R, rgba[i * 4]);
    const g = nearest(LEVELS_G, rgba[i * 4 + 1]);
    const b = nearest(LEVELS_B, rgba[i * 4 + 2]);
    out[i] = (r * LEVELS_G.length + g) * LEVELS_B.length + b;
  }
  return out;
}

/** LZW code stream of `pixels` with 8-bit minimum code size, packed into bytes. */
export function lzw(pixels) {
  const clear = 256;
  const end = 257;
  const bytes = [];
  let bitBuf = 0;
  let bitCount = 0;
  let size = 9;
  const emit = (code) => {
    bitBuf |= code << bitCount;
    bitCount += size;
    while (bitCount >= 8) {
      bytes.push(bitBuf & 0xff);
      bitBuf >>>= 8;
      bitCount -= 8;
    }
  };
  let dict = new Map();
  let next = 258;
  emit(clear);
  let prefix = pixels[0];
  for (let i = 1; i < pixels.length; i += 1) {
    const key = prefix * 256 + pixels[i];
    const known = dict.get(key);
    if (known !== undefined) {
      prefix = known;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      dict.set(key, next);
      next += 1;
      if (next > 1 << size && size < 12) size += 1;
    } else {
      emit(clear);
      dict = new Map();
      next = 258;
      size = 9;
    }
    prefix = pixels[i];
  }
  emit(prefix);
  emit(end);
  if (bitCount > 0) bytes.push(bitBuf & 0xff);
  return bytes;
}

const u16 = (n) => [n & 0xff, (n >> 8) & 0xff];

/** The GIF file of `frames` (RGBA pictures of width x height), each shown `delayCs` hundredths of a second. */
export function encodeGif(width, height, frames, delayCs) {
  const out = [...Buffer.from('GIF89a', 'latin1'), ...u16(width), ...u16(height), 0xf7, 0, 0];
  for (const [r, g, b] of PALETTE) out.push(r, g, b);
  out.push(0x21, 0xff, 11, ...Buffer.from('NETSCAPE2.0', 'latin1'), 3, 1, 0, 0, 0);
  for (const rgba of frames) {
    out.push(0x21, 0xf9, 4, 0, ...u16(delayCs), 0, 0);
    out.push(0x2c, 0, 0, 0, 0, ...u16(width), ...u16(height), 0, 8);
    const data = lzw(indexPixels(rgba));
    for (let i = 0; i < data.length; i += 255) {
      const block = data.slice(i, i + 255);
      out.push(block.length, ...block);
    }
    out.push(0);
  }
  out.push(0x3b);
  return Buffer.from(out);
}
