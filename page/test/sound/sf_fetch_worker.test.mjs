import { test } from 'node:test';
import assert from 'node:assert/strict';

import { flushMicrotasks } from '../support/clock.mjs';
import { soundFontWorkerMain } from '../../src/sound/sf_fetch_worker.js';

const FILE = Uint8Array.from({ length: 10 }, (_, i) => i + 1);

// A body handed over in one piece, as a fetch Response gives it.
function response(status, bytes, headers) {
  let given = false;
  const read = async () => (given ? { done: true } : ((given = true), { done: false, value: Uint8Array.from(bytes) }));
  return {
    ok: status >= 200 && status < 300,
    status,
    headers: new Headers(headers),
    body: { getReader: () => ({ read }) },
  };
}

// The worker's program in a scope of its own, over a server of FILE that answers ranges (206) unless `whole` says
// which asks it answers with the whole file (200) instead.
function startWorker(whole = () => false) {
  const posted = [];
  const asked = [];
  const scope = {
    postMessage: (message) => posted.push(message),
    fetch: async (url, init) => {
      const range = init?.headers?.Range ?? null;
      asked.push(range);
      if (!range || whole(asked.length)) return response(200, FILE, { 'content-length': String(FILE.length) });
      const [, a, b] = /^bytes=(\d+)-(\d+)$/.exec(range).map(Number);
      const last = Math.min(b, FILE.length - 1);
      return response(206, FILE.slice(a, last + 1), { 'content-range': `bytes ${a}-${last}/${FILE.length}` });
    },
  };
  soundFontWorkerMain(scope);
  const send = async (data) => {
    scope.onmessage({ data });
    await flushMicrotasks(20);
  };
  const bytes = () => Array.from(posted.filter((m) => m.bytes).flatMap((m) => [...new Uint8Array(m.bytes)]));
  return { posted, asked, send, bytes };
}

test('a paced read asks for each range once the page says go, and hands over the whole file in order', async () => {
  const w = startWorker();
  await w.send({ url: 'sf', rangeBytes: 4 });
  await w.send({ relay: true });
  assert.deepEqual(w.asked, ['bytes=0-3'], 'the next range waits for the page');
  assert.deepEqual(
    w.posted.filter((m) => m.head || m.more !== undefined),
    [{ head: true, total: 10 }, { more: 4 }],
  );
  await w.send({ go: true });
  assert.deepEqual(w.asked, ['bytes=0-3', 'bytes=4-7']);
  await w.send({ go: true });
  assert.deepEqual(w.asked, ['bytes=0-3', 'bytes=4-7', 'bytes=8-9'], 'the last range stops at the end of the file');
  assert.deepEqual(w.bytes(), [...FILE]);
  assert.deepEqual(w.posted.at(-1), { ended: true, at: 10, error: undefined, port: undefined });
  assert.equal(w.posted.filter((m) => m.more !== undefined).length, 2, 'no go asked after the last range');
});

test('a read the server does not answer in ranges', async (t) => {
  // whole(n): whether the n-th ask is answered with the whole file
  for (const [name, whole, error] of [
    ['from the first ask: one body, never paced', () => true, undefined],
    ['from a later ask: the read fails', (n) => n > 1, 'SoundFont read failed: sf'],
  ]) {
    await t.test(name, async () => {
      const w = startWorker(whole);
      await w.send({ url: 'sf', rangeBytes: 4 });
      await w.send({ relay: true });
      if (w.posted.some((m) => m.more !== undefined)) await w.send({ go: true });
      const ended = w.posted.at(-1);
      assert.equal(ended.ended, true);
      assert.equal(ended.error, error);
      if (!error) assert.deepEqual(w.bytes(), [...FILE]);
    });
  }
});
