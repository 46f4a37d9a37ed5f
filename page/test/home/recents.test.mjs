// The recents store: piece identity, the list's rules and limits, the storage-full fall-back, the byte cache on the
// desktop host and the tracking of the player's track choice.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { createFakeHost, cacheFileName, DATA_DIR } from '../support/host.mjs';
import { installRecents } from '../../src/home/install.js';
import { hashBuf } from '../../src/home/recents_store.js';
import { QUOTA_STATUS, RECENTS_KEY } from '../../src/home/recents_list.js';
import { diskGetBuf } from '../../src/home/byte_cache.js';
import { statusLines } from '../support/status.mjs';
import { runCloseTasks } from '../../src/core/close_tasks.js';

const bytes = (...b) => Uint8Array.from(b);
const SELECT =
  '<select id="midiTrackSelect"><option value="">Choose a track</option><option value="0">Piano</option><option value="1">Lead</option></select><input id="midiFile" type="file">';

function recentsPage(t, { host = null, local = new MemoryStorage() } = {}) {
  const page = createPageWindow({ body: SELECT, host, local });
  t.after(() => page.close());
  const statuses = [];
  statusLines(page.win, statuses);
  installRecents(page.win);
  page.domContentLoaded();
  const list = () => JSON.parse(local.getItem(RECENTS_KEY) ?? '[]');
  const events = page.recordEvents('tv:recents-updated');
  return { ...page, statuses, list, events };
}

test('the piece identity: FNV-1a 32-bit with eight hex digits and the byte count', () => {
  assert.equal(hashBuf(new TextEncoder().encode('abc')), 'fnv32:1a47e90b:len:3');
  let small = null;
  for (let a = 0; a < 256 && !small; a += 1) {
    for (let b = 0; b < 256 && !small; b += 1) {
      const id = hashBuf(bytes(a, b));
      if (parseInt(id.slice(6, 14), 16) < 0x10000000) small = id;
    }
  }
  assert.match(small, /^fnv32:0[0-9a-f]{7}:len:2$/);
  assert.match(hashBuf(null), /^hasherr:[0-9a-z]+$/);
  assert.notEqual(hashBuf('text'), hashBuf('text'), 'unreadable bytes match nothing');
});

test('list rules: one entry per identity, nine kept, the refused names, and two files of one name and length', (t) => {
  const { win, list, clock, events } = recentsPage(t);
  const cap = (...a) => win.__tvRecentsCaptureAny(...a);
  assert.equal(cap('import', 'song.mid', bytes(1, 2, 3), null, ''), true);
  clock.advance(5);
  assert.equal(cap('ai', 'other name.mid', bytes(1, 2, 3), null, ''), true);
  assert.equal(list().length, 1, 'the same bytes twice keep one entry');
  assert.deepEqual(
    [list()[0].name, list()[0].source, list()[0].kind],
    ['song.mid', 'import', 'import'],
    'first name and source stay',
  );
  assert.equal(win.__tvLastCapturedMidiHash, hashBuf(bytes(1, 2, 3)));
  for (const name of ['', '   ', '(MIDI)', '(midi)', 'Aucun fichier MIDI', 'AUCUNE piste']) {
    assert.equal(cap('import', name, bytes(9), null, ''), false, JSON.stringify(name));
  }
  assert.equal(cap('import', 'empty.mid', new Uint8Array(0), null, ''), false);
  assert.equal(list().length, 1, 'refused captures change nothing');
  assert.equal(cap('import', 'same.mid', bytes(7, 7), null, ''), true);
  assert.equal(cap('import', 'same.mid', bytes(8, 8), null, ''), true);
  assert.deepEqual(
    list()
      .slice(0, 2)
      .map((e) => e.len),
    [2, 2],
    'a different file of the same name and length is its own entry',
  );
  for (let i = 0; i < 10; i += 1) {
    cap('scale', `s${i}.mid`, bytes(100 + i), 0, 'Track', ` Major Scales/Major/C Major.mid `);
  }
  assert.equal(list().length, 9, 'ten distinct captures keep nine');
  assert.deepEqual(
    list().map((e) => e.name),
    ['s9.mid', 's8.mid', 's7.mid', 's6.mid', 's5.mid', 's4.mid', 's3.mid', 's2.mid', 's1.mid'],
  );
  assert.deepEqual(Object.keys(list()[0]), [
    'source',
    'name',
    'b64',
    'idbKey',
    'hash',
    'len',
    'trackIdx',
    'trackName',
    'relPath',
    'kind',
    'ts',
  ]);
  assert.equal(list()[0].relPath, 'Major Scales/Major/C Major.mid');
  assert.equal(list()[0].b64, 'bQ==', 'without the backend the bytes are inline');
  assert.ok(events.length >= 14, 'every write is announced');
});

test('a full storage keeps the three newest entries with a status; a second failure writes nothing', (t) => {
  let limit = Infinity;
  const local = new MemoryStorage(
    {},
    { refuse: (key, value) => key === RECENTS_KEY && JSON.parse(value).length > limit },
  );
  const { win, list, statuses, events } = recentsPage(t, { local });
  for (let i = 0; i < 5; i += 1) win.__tvRecentsCaptureImport(`f${i}.mid`, bytes(i + 1), null, '');
  limit = 3;
  const before = events.length;
  win.__tvRecentsCaptureImport('f5.mid', bytes(50), null, '');
  assert.deepEqual(
    list().map((e) => e.name),
    ['f5.mid', 'f4.mid', 'f3.mid'],
  );
  assert.equal(statuses.at(-1), QUOTA_STATUS);
  assert.equal(events.length, before + 1);
  limit = -1;
  statuses.length = 0;
  win.__tvRecentsCaptureImport('f6.mid', bytes(60), null, '');
  assert.deepEqual(
    list().map((e) => e.name),
    ['f5.mid', 'f4.mid', 'f3.mid'],
    'nothing written',
  );
  assert.deepEqual(statuses, [], 'no status');
  assert.equal(events.length, before + 2, 'still announced');
});

test('on the desktop host the bytes go to the backend cache under the identity, the entry carries none', async (t) => {
  const host = createFakeHost();
  const { win, list, clock } = recentsPage(t, { host });
  const song = bytes(0x4d, 0x54, 0x68, 0x64, 1, 2, 3);
  win.__tvRecentsCaptureScale('C Major.mid', song, null, '');
  const id = hashBuf(song);
  assert.deepEqual([list()[0].b64, list()[0].idbKey, list()[0].hash], ['', id, id]);
  const read = await diskGetBuf(win, id);
  assert.deepEqual(new Uint8Array(read), song, 'a read waits for the running write');
  assert.deepEqual(host.files.get(`${DATA_DIR}/tovalune-cache/${cacheFileName(id)}`), song);
  assert.equal(host.callsOf('tv_midi_cache_put_b64').length, 1);
  win.__tvRecentsCaptureScale('C Major.mid', song, null, '');
  win.__tvRecentsCaptureScale('C Major.mid', song, null, '');
  await clock.advance(300);
  assert.equal(host.callsOf('tv_midi_cache_put_b64').length, 2, 'one write per key at a time');
  assert.equal(await diskGetBuf(win, 'fnv32:00000000:len:1'), null, 'a key not in the cache');
});

test('an import writes the bytes once the page has shown it: the entry at once, the bytes after', async (t) => {
  const host = createFakeHost();
  const { win, list, clock } = recentsPage(t, { host });
  const song = bytes(0x4d, 0x54, 0x68, 0x64, 9, 8, 7);
  const id = hashBuf(song);
  const stored = () => host.files.get(`${DATA_DIR}/tovalune-cache/${cacheFileName(id)}`);
  win.__tvMidiImportInProgress = true;
  win.__tvRecentsCaptureImport('song.mid', song, null, '');
  assert.equal(list()[0].hash, id, 'the entry is listed at once');
  song.fill(0); // the caller's buffer may change or be handed over: the write keeps what was captured
  await clock.advance(1000);
  assert.equal(host.callsOf('tv_midi_cache_put_b64').length, 0, 'no write while the import runs');
  win.__tvMidiImportInProgress = false;
  await clock.advance(300);
  assert.deepEqual(stored(), bytes(0x4d, 0x54, 0x68, 0x64, 9, 8, 7), 'written once the import is over');

  const other = bytes(0x4d, 0x54, 0x68, 0x64, 6, 6);
  win.__tvMidiImportInProgress = true;
  win.__tvRecentsCaptureImport('other.mid', other, null, '');
  assert.deepEqual(new Uint8Array(await diskGetBuf(win, hashBuf(other))), other, 'a read starts a waiting write');
  win.__tvMidiImportInProgress = false;

  const late = bytes(0x4d, 0x54, 0x68, 0x64, 5);
  win.__busyCount = () => 1;
  win.__tvRecentsCaptureImport('late.mid', late, null, '');
  await clock.advance(1600);
  assert.equal(host.callsOf('tv_midi_cache_put_b64').length, 3, 'a page busy for long still gets the bytes written');
});

test('a window closed while an import runs still writes the bytes before it goes', async (t) => {
  const host = createFakeHost();
  const { win } = recentsPage(t, { host });
  const song = bytes(0x4d, 0x54, 0x68, 0x64, 4, 4);
  win.__tvMidiImportInProgress = true;
  win.__tvRecentsCaptureImport('closing.mid', song, null, '');
  await runCloseTasks(win);
  assert.deepEqual(host.files.get(`${DATA_DIR}/tovalune-cache/${cacheFileName(hashBuf(song))}`), song);
});

test('an import recorded later is listed and stored before its window closes', async (t) => {
  const host = createFakeHost();
  const { win, list } = recentsPage(t, { host });
  const song = bytes(0x4d, 0x54, 0x68, 0x64, 3, 3);
  win.__tvMidiImportInProgress = true;
  assert.equal(win.__tvRecentsCaptureImport('later.mid', song, null, '', { later: true }), true);
  assert.equal(win.__tvLastCapturedMidiHash, hashBuf(song), 'the identity at once');
  assert.deepEqual(list(), [], 'the entry waits for the page to show the import');
  await runCloseTasks(win);
  assert.deepEqual(
    list().map((e) => [e.name, e.hash]),
    [['later.mid', hashBuf(song)]],
  );
  assert.deepEqual(host.files.get(`${DATA_DIR}/tovalune-cache/${cacheFileName(hashBuf(song))}`), song);
});

test('the track choice goes into the current piece entry in its place; a generated piece is left alone', async (t) => {
  const { win, list, clock } = recentsPage(t);
  win.__tvRecentsCaptureImport('a.mid', bytes(1), null, '');
  win.__tvRecentsCaptureImport('b.mid', bytes(2), null, '');
  const sel = win.document.getElementById('midiTrackSelect');
  sel.value = '1';
  sel.dispatchEvent(new win.Event('change'));
  await clock.advance(1);
  assert.deepEqual(
    list().map((e) => [e.name, e.trackIdx, e.trackName]),
    [
      ['b.mid', 1, 'Lead'],
      ['a.mid', null, ''],
    ],
  );
  assert.equal(win.__midiMixerState.viewerTrack, 1, "the piece's memory keeps the choice");
  win.__midiMixerState.viewerTrack = null;
  sel.dispatchEvent(new win.Event('change'));
  await clock.advance(1);
  assert.equal(win.__midiMixerState.viewerTrack, null, 'the same choice is handled once');
  win.__tvRecentsCaptureAI('gen.mid', bytes(3), null, '');
  win.__tvCurrentMidiSource = 'ai';
  sel.value = '0';
  sel.dispatchEvent(new win.Event('change'));
  await clock.advance(1);
  assert.deepEqual([list()[0].name, list()[0].trackIdx], ['gen.mid', null]);
});
