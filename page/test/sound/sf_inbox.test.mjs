// The SoundFont crosses to the worklet piece by piece: each piece leaves the page as it is handed on (the page keeps
// none and never joins them), the worklet joins them and loads the whole file once, and a broken download or a load
// the synthesizer refuses ends in an error with nothing loaded. The worklet's side is installed from its module text,
// as the worklet runs it, and both sides talk over a real MessageChannel.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { INBOX_FUNCTION, loadSoundFontInPieces } from '../../src/sound/sf_inbox.js';
import { inboxWorklet as worklet } from './support/inbox_worklet.mjs';

/** A download of `parts` (arrays of bytes), saying `total`; `breakAfter` pieces in, it fails. */
function download(parts, total, breakAfter = null) {
  const given = parts.map((p) => Uint8Array.from(p).buffer);
  async function* pieces() {
    for (const [i, piece] of given.entries()) {
      if (i === breakAfter) throw new Error('connection lost');
      yield piece;
    }
  }
  return { given, download: { total, pieces: pieces() } };
}

const win = { MessageChannel };

test('the SoundFont goes over piece by piece and loads once, whole', async (t) => {
  for (const [name, total] of [
    ['its size known', 7],
    ['its size not known', null],
  ]) {
    await t.test(name, async () => {
      const w = worklet();
      const d = download([[1, 2, 3], [4], [5, 6, 7]], total);
      assert.equal(await loadSoundFontInPieces(win, w.synth, d.download), 1);
      assert.deepEqual(w.loaded, [[1, 2, 3, 4, 5, 6, 7]]);
      assert.deepEqual(
        d.given.map((b) => b.byteLength),
        [0, 0, 0],
        'each piece left the page',
      );
      assert.equal(typeof w.scope[INBOX_FUNCTION], 'function');
    });
  }
});

test('a broken download or a refused load ends in an error and loads nothing', async (t) => {
  for (const [name, parts, total, breakAfter, refuse, error] of [
    ['a body shorter than it said', [[1, 2]], 5, null, null, 'SoundFont ended after 2 of its 5 bytes'],
    [
      'a body longer than it said',
      [
        [1, 2],
        [3, 4],
      ],
      3,
      null,
      null,
      'SoundFont longer than its 3 bytes',
    ],
    ['the download failing half-way', [[1, 2], [3]], 3, 1, null, 'connection lost'],
    ['the synthesizer refusing the file', [[1, 2, 3]], 3, null, 'not a SoundFont', 'not a SoundFont'],
  ]) {
    await t.test(name, async () => {
      const w = worklet({ refuse });
      const d = download(parts, total, breakAfter);
      await assert.rejects(loadSoundFontInPieces(win, w.synth, d.download), { message: error });
      assert.deepEqual(w.loaded, []);
    });
  }
});

/**
 * Records the byte length of every buffer let go through ArrayBuffer's transfer while the test runs (Node 20 lacks
 * it; the stand-in moves the bytes out and leaves the buffer detached, as the engines' own does).
 */
function watchReleases(t) {
  const own = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'transfer');
  const released = [];
  Object.defineProperty(ArrayBuffer.prototype, 'transfer', {
    configurable: true,
    writable: true,
    value(length = this.byteLength) {
      released.push(this.byteLength);
      const moved = new Uint8Array(length);
      moved.set(new Uint8Array(this, 0, Math.min(length, this.byteLength)));
      structuredClone(this, { transfer: [this] });
      return moved.buffer;
    },
  });
  t.after(() => {
    if (own) Object.defineProperty(ArrayBuffer.prototype, 'transfer', own);
    else delete ArrayBuffer.prototype.transfer;
  });
  return released;
}

test('the worklet lets go of each piece once joined and of the file once loaded or refused, and copies it nowhere', async (t) => {
  const released = watchReleases(t);
  for (const [name, total, refuse] of [
    ['its size known', 7, null],
    ['its size not known', null, null],
    ['the synthesizer refusing the file', 7, 'not a SoundFont'],
  ]) {
    await t.test(name, async () => {
      released.length = 0;
      const w = worklet({ refuse });
      const d = download([[1, 2, 3], [4], [5, 6, 7]], total);
      const load = loadSoundFontInPieces(win, w.synth, d.download);
      if (refuse) await assert.rejects(load, { message: refuse });
      else assert.equal(await load, 1);
      assert.deepEqual(released, [3, 1, 3, 7], 'the three pieces, then the joined file');
      assert.equal(w.files.size, 0, 'the file is removed');
      assert.deepEqual(
        w.held.map((b) => b.byteLength),
        [0],
        'the file system held the joined file itself, let go with it',
      );
    });
  }
});
