import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage } from './support/page.mjs';
import { midiPage } from '../midifile/support/page.mjs';
import { chunk, name as trackName, off, on, smf } from '../midifile/support/smf.mjs';
import { installEditing } from '../../src/editing/install.js';

const LINE = [
  ['C4', 0, 480],
  ['D4', 480, 480],
  ['E4', 960, 480],
];

/** A page over a loaded file whose track 0 has tile edits (or only its clean copy). */
function loadedPage({ clean = false } = {}) {
  const p = editingPage();
  p.showTimed(LINE);
  p.win.midiData = {
    ppq: 480,
    tempoUs: 500000,
    tracks: [{ name: 'Lead', notes: [], durationTicks: 1440 }],
    durationTicks: 1440,
  };
  p.win.lastTrackIdx = 0;
  p.win.midiEditsByTrack = new Map([
    [0, { detailed: [], anchorStartTicks: 0, ...(clean ? { source: 'import-clean' } : {}) }],
  ]);
  return p;
}

test('a new transposition asks before it rebuilds a track with tile edits; Cancel keeps everything', () => {
  const p = loadedPage();
  const seen = [];
  p.$('midiOctShift').addEventListener('change', () => seen.push(p.$('midiOctShift').value));
  p.$('midiOctShift').value = '0';
  p.$('midiOctShift').dispatchEvent(new p.win.Event('focus'));
  p.$('midiOctShift').value = '2';
  p.$('midiOctShift').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  assert.equal(p.confirms.length, 1);
  assert.deepEqual(seen, [], 'nothing rebuilt before the answer');
  assert.equal(p.$('midiOctShift').value, '0', 'the select shows the kept transposition');
  p.confirms[0].onOk();
  assert.deepEqual(seen, ['2']);
  p.close();
});

test('the question before a transposition answers with its own word, not the dialog\'s "Clear"', async (t) => {
  for (const [lang, word] of [
    ['fr', 'Transposer'],
    ['en', 'Transpose'],
  ]) {
    await t.test(lang, () => {
      const p = loadedPage();
      p.win.__carnettoLang = lang;
      p.$('midiOctShift').value = '1';
      p.$('midiOctShift').dispatchEvent(new p.win.Event('change', { bubbles: true }));
      assert.equal(p.confirms[0].opts?.okText, word);
      p.close();
    });
  }
});

const TUNE = smf([chunk([trackName('Lead'), ...[60, 62, 64, 65].flatMap((n) => [on(0, 0, n), off(480, 0, n)])])]);

test('a confirmed transposition drops the tile edits and every undo point that could bring them back', async () => {
  const p = midiPage();
  installEditing(p.win);
  p.domContentLoaded();
  await p.importFile(TUNE, 'Tune.mid');
  p.$('midiTrackSelect').value = '0';
  p.$('midiValidateBtn').click();
  await p.settle(100);
  const notes = () => p.win.lastSeqItems.map((i) => i.note);
  p.win.ctxIdx = 2;
  p.$('seqDelete').click();
  assert.deepEqual(notes(), ['C4', 'D4', 'F4']);
  p.$('midiOctShift').value = '1';
  p.$('midiOctShift').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  p.confirms.at(-1).onOk();
  await p.settle(100);
  assert.deepEqual(notes(), ['C5', 'D5', 'E5', 'F5'], "the file's notes, an octave up");
  assert.equal(p.win.midiEditsByTrack.get(0).source, 'import-clean');
  const ctrlZ = new p.win.KeyboardEvent('keydown', { key: 'z', ctrlKey: true, bubbles: true, cancelable: true });
  p.win.document.body.dispatchEvent(ctrlZ);
  assert.equal(ctrlZ.defaultPrevented, false, 'nothing to undo');
  assert.deepEqual(notes(), ['C5', 'D5', 'E5', 'F5']);
  p.close();
});

test('"Show sequence" on an empty text over a file with tile edits asks first; the clean copy asks nothing', async (t) => {
  for (const [name, clean, asks] of [
    ['edited track', false, 1],
    ['clean copy', true, 0],
  ]) {
    await t.test(name, () => {
      const p = loadedPage({ clean });
      p.$('noteSequence').value = '';
      const song = p.win.midiData;
      p.$('applySequence').click();
      assert.equal(p.confirms.length, asks);
      if (asks) {
        assert.equal(p.win.midiData, song, 'the file and its edits stay until the answer');
        p.confirms[0].onOk();
        assert.notEqual(p.win.midiData, song);
      }
      p.close();
    });
  }
});

test('a deletion marker serves its own commit only', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.rightClick(1);
  p.$('seqDelete').click();
  assert.equal(p.win.__tvSeqLastEdit, null);
  p.close();
});
