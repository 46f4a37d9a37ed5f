import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import {
  changePiece,
  changeSong,
  dropSong,
  dropTrackEdits,
  editsByTrack,
  pieceOf,
  rebuildSong,
  resetEdits,
  setDetailed,
  setShownItems,
  setSong,
  showItems,
} from '../../src/core/piece.js';

test('the window names of the piece answer the stored objects, whoever writes them', () => {
  const win = new Window();
  const old = { tracks: [] };
  win.midiData = old;
  const piece = pieceOf(win);
  assert.equal(win.midiData, old, 'a value set before the store is kept');
  const song = { tracks: [{}] };
  setSong(win, song, 'import');
  assert.equal(win.midiData, song);
  const items = [{ note: 'C4' }];
  showItems(win, items, 'open');
  assert.equal(win.lastSeqItems, items);
  assert.equal(win.midiSeqDetailed, items, 'shown items and the timed list are one list');
  win.lastTrackIdx = 2;
  assert.equal(piece.lastTrackIdx, 2, 'a write through the window goes to the store');
  const edits = editsByTrack(win);
  assert.ok(edits instanceof Map);
  assert.equal(editsByTrack(win), edits);
  win.close();
});

test('each change raises one tv:piece-change with its fields and reason; unknown fields are refused', () => {
  const win = new Window();
  const seen = [];
  win.addEventListener('tv:piece-change', (e) => seen.push(e.detail));
  changePiece(win, { midiData: null, midiSeqDetailed: null }, 'clear');
  win.midiData = { tracks: [] };
  assert.deepEqual(seen, [
    { fields: ['midiData', 'midiSeqDetailed'], reason: 'clear', newPiece: false, editsDropped: false },
    { fields: ['midiData', 'midiEditsByTrack'], reason: 'window', newPiece: true, editsDropped: false },
  ]);
  assert.throws(() => changePiece(win, { midiDta: 1 }, 'typo'), /not a field of the piece: midiDta/);
  win.close();
});

test('a change of the song keeps the song object; dropping it drops its edits too', () => {
  const win = new Window();
  const seen = [];
  win.addEventListener('tv:piece-change', (e) => seen.push(e.detail));
  assert.equal(changeSong(win, { tempoUs: 400000 }, 'tempo'), false, 'no song, nothing to change');
  const song = { tracks: [], tempoUs: 500000 };
  setSong(win, song, 'import');
  const edits = editsByTrack(win);
  assert.equal(changeSong(win, { tempoUs: 400000, durationTicks: 960 }, 'tempo'), true);
  assert.equal(win.midiData, song);
  assert.deepEqual([song.tempoUs, song.durationTicks], [400000, 960]);
  dropSong(win, 'drop-song', { lastTrackIdx: null });
  assert.equal(win.midiData, null);
  assert.notEqual(win.midiEditsByTrack, edits);
  assert.equal(win.midiEditsByTrack.size, 0);
  assert.deepEqual(seen.slice(1), [
    { fields: ['midiData'], reason: 'tempo', newPiece: false, editsDropped: false },
    {
      fields: ['midiData', 'midiEditsByTrack', 'lastTrackIdx'],
      reason: 'drop-song',
      newPiece: true,
      editsDropped: false,
    },
  ]);
  win.close();
});

test('the owner says when a new piece comes, and a new piece starts without the edits of the last one', async (t) => {
  const typed = { _virtual: true, tracks: [{}] };
  const cases = [
    ['another song loaded', (win) => setSong(win, { tracks: [] }, 'loadMidiFromBlob'), true],
    ['the song dropped', (win) => dropSong(win, 'import'), true],
    ['a typed piece shown from a new text', (win) => setSong(win, { _virtual: true, tracks: [] }, 'open'), true],
    ['the shown list dropped', (win) => showItems(win, null, 'clear'), true],
    ['the typed song built again from its tiles', (win) => rebuildSong(win, { _virtual: true }, 'edit'), false],
    ['the same song set again', (win) => setSong(win, typed, 'play'), false],
    ['a value of the song changed', (win) => changeSong(win, { tempoUs: 400000 }, 'tempo'), false],
    ['the tiles drawn again, emptied by an edit', (win) => setShownItems(win, [], 'draw'), false],
    ['another track validated', (win) => setDetailed(win, [{ note: 'G4' }], 'validate-track'), false],
  ];
  for (const [name, change, expected] of cases) {
    await t.test(name, () => {
      const win = new Window();
      setSong(win, typed, 'open');
      showItems(win, [{ note: 'C4', startTicks: 0, durTicks: 216 }], 'open');
      const edits = editsByTrack(win);
      edits.set(0, { detailed: [{ note: 'C4' }] });
      const seen = [];
      win.addEventListener('tv:piece-change', (e) => seen.push(e.detail.newPiece));
      change(win);
      assert.deepEqual(seen, [expected]);
      assert.equal(win.midiEditsByTrack.size, expected ? 0 : 1, 'the edits by track');
      win.close();
    });
  }
});

test('dropped edits are said so: one track dropped keeps the others, a reset drops them all; the piece stays', async (t) => {
  const cases = [
    ['one track', (win) => dropTrackEdits(win, 1, 'transpose'), [0]],
    ['all tracks', (win) => resetEdits(win, 'clear'), []],
  ];
  for (const [label, drop, kept] of cases) {
    await t.test(label, () => {
      const win = new Window();
      const song = { tracks: [{}, {}] };
      setSong(win, song, 'import');
      editsByTrack(win).set(0, { detailed: [{ note: 'C4' }] });
      editsByTrack(win).set(1, { detailed: [{ note: 'D4' }] });
      const seen = [];
      win.addEventListener('tv:piece-change', (e) => seen.push(e.detail));
      drop(win);
      assert.deepEqual([...win.midiEditsByTrack.keys()], kept);
      assert.equal(win.midiData, song);
      assert.deepEqual(
        seen.map((d) => [d.fields, d.newPiece, d.editsDropped]),
        [[['midiEditsByTrack'], false, true]],
      );
      win.close();
    });
  }
});
