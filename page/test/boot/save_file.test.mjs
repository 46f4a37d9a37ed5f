import { test } from 'node:test';
import assert from 'node:assert/strict';

import { saveFile } from '../../src/boot/save_file.js';
import { createFakeHost } from '../support/host.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { statusLines } from '../support/status.mjs';

async function runSave({ data, answer = '/out/file', commands = {}, withHost = true, file = 'file', mime = '' }) {
  const host = createFakeHost({ save: () => answer, commands });
  const page = createPageWindow({ host: withHost ? host : null });
  const statuses = [];
  statusLines(page.win, statuses);
  const saving = saveFile(page.win, file, mime, data);
  await page.clock.advance(200);
  const result = await saving;
  await page.close();
  return { result, host, statuses, written: host.files.get('/out/file') };
}

test('what a save writes', async (t) => {
  const big = new Uint8Array([9, 9, 1, 2, 3, 9]);
  for (const [name, data, expected] of [
    ['text', 'hello', 'hello'],
    ['ArrayBuffer as a whole', new Uint8Array([1, 2, 255]).buffer, new Uint8Array([1, 2, 255])],
    ['Uint8Array', new Uint8Array([0, 128]), new Uint8Array([0, 128])],
    ['a view into a larger buffer writes only its bytes', new Uint8Array(big.buffer, 2, 3), new Uint8Array([1, 2, 3])],
    ['a DataView by its byteLength', new DataView(big.buffer, 1, 2), new Uint8Array([9, 1])],
    ['an empty text', '', ''],
  ]) {
    await t.test(name, async () => {
      const { result, written, statuses, host } = await runSave({ data });
      assert.equal(result, true);
      assert.deepEqual(written, expected);
      assert.deepEqual(statuses, ['Saved: /out/file']);
      const cmd = typeof data === 'string' ? 'tv_write_text_file' : 'tv_write_bytes_file';
      assert.equal(host.callsOf(cmd).length, 1);
    });
  }
});

test('a save that does not happen answers false and reports nothing', async (t) => {
  for (const [name, options] of [
    ['cancelled dialog', { data: 'x', answer: null }],
    ['unsupported data', { data: 42 }],
    ['plain object', { data: { a: 1 } }],
    [
      'write refused by the backend',
      {
        data: 'x',
        commands: {
          tv_write_text_file: () => {
            throw 'write failed: denied';
          },
        },
      },
    ],
    ['no host', { data: 'x', withHost: false }],
  ]) {
    await t.test(name, async () => {
      const { result, written, statuses } = await runSave(options);
      assert.equal(result, false);
      assert.equal(written, undefined);
      assert.deepEqual(statuses, []);
    });
  }
});

test('the bytes reach the backend as a plain array of numbers', async () => {
  const { host } = await runSave({ data: new Uint8Array([7, 0, 255]) });
  assert.deepEqual(host.callsOf('tv_write_bytes_file')[0].args, { filePath: '/out/file', bytes: [7, 0, 255] });
});
