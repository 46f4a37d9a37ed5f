// The loader of stored pieces in the page's own markup with the real player and MIDI file area: one load at a
// time with one pending request, missing bytes, the walk to the next track with notes, and scale entries.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { midiPage } from '../midifile/support/page.mjs';
import { chunk, name, off, on, smf, tempo } from '../midifile/support/smf.mjs';
import { createFakeHost } from '../support/host.mjs';
import { installRecents } from '../../src/home/install.js';
import { hashBuf } from '../../src/home/recents_store.js';
import { RECENTS_KEY } from '../../src/home/recents_list.js';
import { STATUS } from '../../src/home/recent_loader.js';
import { installScalesLibrary } from '../../src/scales/library.js';
import { libraryMaps } from '../../../tools/scales/scale_library.mjs';

const melody = (ch, notes) => notes.flatMap((p) => [on(0, ch, p), off(240, ch, p)]);
const song = (title, notes) => smf([chunk([name('Tempo'), tempo(600000)]), chunk([name(title), ...melody(0, notes)])]);

function loaderPage(t) {
  const host = createFakeHost();
  const page = midiPage();
  t.after(() => page.close());
  Object.assign(page.win, host.globals);
  // The asset protocol of the host: cached files by their URL.
  page.win.fetch = async (url) => {
    const file = host.files.get(decodeURIComponent(String(url).replace('asset://localhost/', '')));
    return file ? new Response(file) : new Response(null, { status: 404 });
  };
  installRecents(page.win);
  page.domContentLoaded();
  const loaded = [];
  page.win.addEventListener('tv:status', (e) => {
    if (e.detail.message === STATUS.done) loaded.push(page.$('midiLoadBtn').textContent);
  });
  const list = () => JSON.parse(page.local.getItem(RECENTS_KEY) ?? '[]');
  const run = async (promise) => {
    let done = false;
    promise.then(() => {
      done = true;
    });
    for (let i = 0; i < 200 && !done; i += 1) await page.settle(10);
    await promise;
  };
  return { ...page, host, loaded, list, run };
}

test('three loads in a row: the first runs, then the last; the middle one never', async (t) => {
  const { win, statuses, loaded, list, run } = loaderPage(t);
  for (const [n, notes] of [
    ['one.mid', [60, 62]],
    ['two.mid', [64, 65]],
    ['three.mid', [67, 69]],
  ]) {
    win.__tvRecentsCaptureImport(n, song('Lead', notes), null, '');
  }
  const [three, two, one] = list();
  const first = win.__tvLoadRecentUnified(one);
  win.__tvLoadRecentUnified(two);
  win.__tvLoadRecentUnified(three);
  assert.deepEqual(statuses.slice(-2), [STATUS.pending, STATUS.pending]);
  await run(first);
  assert.deepEqual(loaded, ['one.mid', 'three.mid']);
  assert.equal(win.__tvCurrentImportedStableHash, three.hash);
  assert.equal(win.document.getElementById('noteSequence').value, 'G4 A4');
  assert.equal(list()[0].name, 'three.mid', 'the loaded piece goes to the front');
  assert.equal(win.__tvMidiImportInProgress, false);
});

test('missing bytes keep the former piece; an unreadable file reports the reader', async (t) => {
  const { win, statuses, list, run, host } = loaderPage(t);
  win.__tvRecentsCaptureImport('kept.mid', song('Lead', [60]), null, '');
  await run(win.__tvLoadRecentUnified(list()[0]));
  const before = win.midiData;
  await run(
    win.__tvLoadRecentUnified({
      source: 'import',
      name: 'gone.mid',
      idbKey: 'fnv32:0badf00d:len:9',
      hash: 'fnv32:0badf00d:len:9',
      len: 9,
      b64: '',
    }),
  );
  assert.equal(statuses.at(-1), STATUS.invalid);
  assert.equal(win.midiData, before, 'the player keeps its piece');
  const junk = new TextEncoder().encode('not a midi file');
  win.__tvRecentsCaptureImport('junk.mid', junk, null, '');
  await run(win.__tvLoadRecentUnified(list()[0]));
  assert.equal(statuses.at(-1), `${STATUS.error}MIDI: header MThd manquant`);
  assert.ok(host.callsOf('tv_midi_cache_path').length >= 2, 'bytes are looked up in the backend cache');
});

test('a stored track without notes to show: the next track that has some is chosen and stored', async (t) => {
  const { win, list, run, $ } = loaderPage(t);
  const bytes = smf([chunk([name('Tempo'), tempo(500000)]), chunk([name('Lead'), ...melody(1, [60, 62, 64])])]);
  win.__tvRecentsCaptureImport('walk.mid', bytes, 0, 'Tempo');
  await run(win.__tvLoadRecentUnified(list()[0]));
  assert.equal($('midiTrackSelect').value, '1');
  assert.equal($('noteSequence').value, 'C4 D4 E4');
  assert.deepEqual([list()[0].trackIdx, list()[0].trackName], [1, 'Lead']);
});

test('a scale favourite without a path finds its library path by file name, with or without ".mid"', async (t) => {
  const { win, list, run } = loaderPage(t);
  installScalesLibrary(win, libraryMaps());
  const map = win.__SCALES_LIB_FILES;
  const bytes = Uint8Array.from(Buffer.from(map['Major Scales/Major/C Major.mid'], 'base64'));
  const id = hashBuf(bytes);
  for (const n of ['C Major.mid', 'c major']) {
    const fav = {
      source: 'scale',
      name: n,
      b64: map['Major Scales/Major/C Major.mid'],
      idbKey: '',
      hash: id,
      len: bytes.length,
    };
    await run(win.__tvLoadRecentUnified(fav));
    assert.equal(win.__tvLastLoadedScalePath, 'Major Scales/Major/C Major.mid', n);
    assert.equal(win.__tvCurrentImportedStableHash, '');
    assert.equal(win.__tvCurrentMidiSource, 'scale');
  }
  assert.equal(list().length, 1);
  assert.deepEqual(
    [list()[0].source, list()[0].relPath, list()[0].name],
    ['scale', 'Major Scales/Major/C Major.mid', 'C Major.mid'],
  );
});

test("a piece opened from another keeps its own track and mix: the outgoing piece's are kept under its own name", async (t) => {
  const { win, list, run, $, settle } = loaderPage(t);
  const two = (a, b) =>
    smf([
      chunk([name('Tempo'), tempo(500000)]),
      chunk([name(a), ...melody(0, [60, 62])]),
      chunk([name(b), ...melody(1, [64, 65])]),
    ]);
  win.__tvRecentsCaptureImport('a.mid', two('Alpha', 'Beta'), null, '');
  win.__tvRecentsCaptureImport('b.mid', two('Gamma', 'Delta'), null, '');
  const entry = (n) => list().find((e) => e.name === n);
  // The player picks a track and goes on playing a while before opening the other piece.
  const choose = async (idx) => {
    $('midiTrackSelect').value = String(idx);
    $('midiTrackSelect').dispatchEvent(new win.Event('change', { bubbles: true }));
    await settle(500);
  };
  await run(win.__tvLoadRecentUnified(entry('b.mid')));
  await choose(2);
  win.__midiMixerState.tracks[2] = { mute: false, vol: 0.25, removed: false, name: '' };
  win.__tvRememberCurrentMidiMixerState('mixer-volume');
  // Straight from b.mid to a.mid, where the player takes the first voice, and straight back.
  await run(win.__tvLoadRecentUnified(entry('a.mid')));
  await choose(1);
  await run(win.__tvLoadRecentUnified(entry('b.mid')));
  assert.equal($('midiTrackSelect').value, '2', "b.mid opens on its own track, not a.mid's");
  assert.deepEqual([entry('b.mid').trackIdx, entry('b.mid').trackName], [2, 'Delta']);
  assert.equal(win.__midiMixerState.tracks[2]?.vol, 0.25, "b.mid's mix comes back");
  await run(win.__tvLoadRecentUnified(entry('a.mid')));
  assert.equal($('midiTrackSelect').value, '1', 'a.mid opens on the track it was left on');
});

test('a generated piece left for Home keeps the mix it was given for the next time it is opened', async (t) => {
  const { win, list, run, $, confirms } = loaderPage(t);
  const bytes = smf([
    chunk([name('Tempo'), tempo(500000)]),
    chunk([name('Drums'), ...melody(9, [36, 38])]),
    chunk([name('Lead (sax)'), ...melody(0, [60, 62])]),
  ]);
  win.__tvRecentsCaptureAI('jam.mid', bytes, null, '');
  await run(win.__tvLoadRecentUnified(list()[0]));
  // The generator sets its mix on the record without storing it: it is kept when the piece is left.
  win.__midiMixerState.tracks[1].vol = 0.4;
  win.__midiMixerState.tracks[2].vol = 0.9;
  $('goHomeBtn').click();
  confirms.at(-1).onOk();
  assert.equal(win.__viewerMode, 'home');
  await run(win.__tvLoadRecentUnified(list()[0]));
  assert.deepEqual(
    [win.__midiMixerState.tracks[1]?.vol, win.__midiMixerState.tracks[2]?.vol],
    [0.4, 0.9],
    'the mix comes back',
  );
});
