// The help guides' animations: the GIF writer's frames read back by an independent LZW reader give the pictures'
// palette indexes, also past a full code table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { encodeGif, indexPixels, lzw } from '../../../tools/artwork/gif.mjs';

/** The GIF reader's side of LZW (8-bit minimum code size). */
function unlzw(bytes, count) {
  let pos = 0;
  let size = 9;
  const read = () => {
    let code = 0;
    for (let i = 0; i < size; i += 1, pos += 1) code |= ((bytes[pos >> 3] >> (pos & 7)) & 1) << i;
    return code;
  };
  let table = [];
  const reset = () => {
    table = Array.from({ length: 258 }, (_, i) => [i]);
    size = 9;
  };
  const out = [];
  let prev = null;
  reset();
  while (out.length < count) {
    const code = read();
    if (code === 256) {
      reset();
      prev = null;
      continue;
    }
    if (code === 257) break;
    let entry;
    if (code < table.length) entry = table[code];
    else entry = [...prev, prev[0]];
    out.push(...entry);
    if (prev && table.length < 4096) table.push([...prev, entry[0]]);
    if (table.length === 1 << size && size < 12) size += 1;
    prev = entry;
  }
  return out;
}

test('LZW: noise and long runs read back exactly, the table cleared when full', () => {
  let x = 12345;
  const noise = Uint8Array.from({ length: 40000 }, () => ((x = (x * 1103515245 + 12345) >>> 0) >>> 16) & 0xff);
  const runs = Uint8Array.from({ length: 30000 }, (_, i) => (i / 700) & 3);
  for (const [name, px] of [
    ['noise', noise],
    ['runs', runs],
    ['one pixel', Uint8Array.of(7)],
  ]) {
    assert.deepEqual(unlzw(lzw(px), px.length), [...px], name);
  }
});

test('GIF: header, looping, one image per frame, palette mapping of pure colours', () => {
  const red = new Uint8Array(4 * 4 * 4).fill(0).map((_, i) => [255, 0, 0, 255][i % 4]);
  const file = encodeGif(4, 4, [red, red], 45);
  assert.equal(file.subarray(0, 6).toString('latin1'), 'GIF89a');
  assert.deepEqual([file[6], file[8]], [4, 4]);
  assert.ok(file.includes(Buffer.from('NETSCAPE2.0', 'latin1')));
  assert.equal(
    file.filter((b, i) => b === 0x2c && file[i - 7] === 0xf9).length,
    2,
    'two image descriptors after their delays',
  );
  assert.equal(file[file.length - 1], 0x3b);
  assert.deepEqual([...indexPixels(Uint8Array.of(255, 0, 0, 255, 0, 0, 0, 255))], [5 * 42, 0]);
});
