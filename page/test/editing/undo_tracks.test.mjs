import { test } from 'node:test';
import assert from 'node:assert/strict';
import { midiPage } from '../midifile/support/page.mjs';
import { chunk, name as trackName, off, on, smf } from '../midifile/support/smf.mjs';
import { installEditing } from '../../src/editing/install.js';

const quarters = (ch, notes) => notes.flatMap((n) => [on(0, ch, n), off(480, ch, n)]);
const SONG = smf([
  chunk([trackName('Lead'), ...quarters(0, [60, 62, 64, 65])]),
  chunk([trackName('Bass'), ...quarters(1, [48, 50, 52])]),
]);
const LEAD = ['C4', 'D4', 'E4', 'F4'];
const BASS = ['C3', 'D3', 'E3'];

/** The two-track song imported, its Lead shown as tiles, with the editing area installed. */
async function songPage() {
  const p = midiPage();
  installEditing(p.win);
  p.domContentLoaded();
  await p.importFile(SONG, 'Song.mid');
  const notes = () => p.win.lastSeqItems.map((i) => i.note);
  const edits = (idx) => (p.win.midiEditsByTrack.get(idx)?.detailed ?? []).map((i) => i.note);
  const byList = async (idx) => {
    p.$('midiTrackSelect').value = String(idx);
    p.$('midiTrackSelect').dispatchEvent(new p.win.Event('change', { bubbles: true }));
    p.$('midiValidateBtn').click();
    await p.settle(100);
  };
  const byMixer = async (idx) => {
    p.$('midiMixerViewerSelect').value = String(idx);
    p.$('midiMixerViewerSelect').dispatchEvent(new p.win.Event('change', { bubbles: true }));
    await p.settle(100);
  };
  const deleteTile = (idx) => {
    p.win.ctxIdx = idx;
    p.$('seqDelete').click();
  };
  const ctrlZ = () => {
    const ev = new p.win.KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true, cancelable: true });
    p.win.document.body.dispatchEvent(ev);
    return ev.defaultPrevented;
  };
  await byList(0);
  assert.deepEqual(notes(), LEAD);
  assert.equal(p.win.lastTrackIdx, 0, 'the validated track is followed from its first Validate on');
  return { ...p, notes, edits, byList, byMixer, deleteTile, ctrlZ };
}

test('one undo history across the tracks of a song: each undo point goes back into its own track', async (t) => {
  for (const way of ['byList', 'byMixer']) {
    await t.test(
      `a Lead edit undone from Bass (switched ${way === 'byList' ? 'in the track list' : 'in the mixer'})`,
      async () => {
        const p = await songPage();
        p.deleteTile(2);
        assert.deepEqual(p.notes(), ['C4', 'D4', 'F4']);
        await p[way](1);
        assert.deepEqual(p.notes(), BASS);
        const bassEdits = p.edits(1);
        assert.equal(p.ctrlZ(), true);
        assert.equal(p.win.lastTrackIdx, 0, 'the viewer is back on Lead');
        assert.equal(p.$('midiTrackSelect').value, '0');
        assert.deepEqual(p.notes(), LEAD, 'the deleted tile is back');
        assert.deepEqual(p.edits(0), LEAD, "Lead's stored edits are the restored tiles");
        assert.deepEqual(p.edits(1), bassEdits, 'Bass untouched');
        assert.equal(p.ctrlZ(), false, 'nothing left to undo');
        p.close();
      },
    );
  }

  await t.test('edits on both tracks are undone last first, each in its track', async () => {
    const p = await songPage();
    p.deleteTile(0);
    await p.byList(1);
    p.deleteTile(2);
    assert.deepEqual(p.notes(), ['C3', 'D3']);
    assert.equal(p.ctrlZ(), true);
    assert.equal(p.win.lastTrackIdx, 1);
    assert.deepEqual(p.notes(), BASS);
    assert.deepEqual(p.edits(0), ['D4', 'E4', 'F4'], "Lead keeps its edit until its own undo point's turn");
    assert.equal(p.ctrlZ(), true);
    assert.equal(p.win.lastTrackIdx, 0);
    assert.deepEqual(p.notes(), LEAD);
    assert.deepEqual(p.edits(1), BASS);
    p.close();
  });

  await t.test('an undo point of a track taken out in the mixer is dropped, not drawn into another', async () => {
    const p = await songPage();
    p.deleteTile(2);
    await p.byList(1);
    p.win.__midiMixerState.tracks[0] = { ...p.win.__midiMixerState.tracks[0], removed: true };
    p.win.populateMidiTracks();
    assert.equal(p.ctrlZ(), false);
    assert.equal(p.win.lastTrackIdx, 1);
    assert.deepEqual(p.notes(), BASS);
    assert.deepEqual(p.edits(1), BASS);
    assert.equal(p.win.__qbUndo.stack.length, 0);
    p.close();
  });
});
