import { test } from 'node:test';
import assert from 'node:assert/strict';

import { b64ToArrayBuffer, b64ToArrayBufferSafe, b64ToU8 } from '../../src/boot/base64.js';

test('decoding', async (t) => {
  for (const [name, text, bytes] of [
    ['no padding', 'AAEC', [0, 1, 2]],
    ['one pad', 'AAE=', [0, 1]],
    ['two pads', 'AA==', [0]],
    ['white space is ignored', ' AA\nEC ', [0, 1, 2]],
    ['empty', '', []],
    ['not base64', 'a*b?', []],
    ['null', null, []],
  ]) {
    await t.test(name, () => {
      assert.deepEqual([...b64ToU8(text)], bytes);
      assert.deepEqual([...new Uint8Array(b64ToArrayBuffer(text))], bytes);
      assert.deepEqual([...new Uint8Array(b64ToArrayBufferSafe(text))], bytes);
    });
  }
});

test('an ArrayBuffer of its own', () => {
  const buffer = b64ToArrayBuffer('AAEC');
  assert.equal(buffer.byteLength, 3);
});

test('a 5 MB text decodes in several slices into exactly the right number of bytes', () => {
  const bytes = new Uint8Array(5 * 1024 * 1024 + 2);
  for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 31 + (i >> 8)) & 0xff;
  const text = Buffer.from(bytes).toString('base64');
  assert.ok(text.length > 3 * 1_048_576 && text.endsWith('=='));
  const out = new Uint8Array(b64ToArrayBufferSafe(`${text.slice(0, 1000)}\n${text.slice(1000)}`));
  assert.equal(out.length, Math.floor((text.length * 3) / 4) - 2);
  assert.ok(Buffer.from(out).equals(Buffer.from(bytes)));
});
