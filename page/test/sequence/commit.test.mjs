import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sequencePage } from './support/page.mjs';

const highlightedIdx = (p) => {
  const box = p.$('seqHighlight');
  if (box.style.opacity !== '1') return null;
  return p.win.lastSeqPlaced.find((pl) => `${pl.x}px` === box.style.left && `${pl.y}px` === box.style.top)?.idx ?? null;
};

test('a commit pushes the edited list everywhere it is shown or played', () => {
  const p = sequencePage();
  p.show('C4 D4 E4');
  const items = p.win.lastSeqItems;
  items[1].note = 'G4';
  items[1].startTicks = 1000;
  items.push({ note: 'A4', startTicks: 100, durTicks: 50 });
  p.win.normalizeSeqStarts(items);
  p.win.rerenderAfterEdit(9);
  assert.equal(p.win.midiSeqDetailed, items, 'the timing list is the shown list itself');
  assert.equal(p.$('noteSequence').value, 'C4 A4 E4 G4');
  assert.deepEqual(
    p.win.midiEditsByTrack.get(0).detailed.map((r) => [r.note, r.startTicks]),
    [
      ['C4', 0],
      ['A4', 100],
      ['E4', 508],
      ['G4', 1000],
    ],
  );
  assert.equal(p.win.midiEditsByTrack.get(0).anchorStartTicks, 0);
  assert.deepEqual(
    p.win.midiData.tracks[0].notes.map((n) => n.t),
    [0, 100, 508, 1000],
    'the virtual song follows',
  );
  assert.deepEqual(p.win.lastSeqStartTicksDense, [0, 100, 508, 1000]);
  assert.equal(p.win.seqFollowPtr, 0);
  assert.equal(highlightedIdx(p), 3, 'a focus beyond the end highlights the last tile');
  p.win.lastSeqItems.length = 0;
  p.win.rerenderAfterEdit(0);
  assert.equal(p.$('seqHighlight').style.opacity, '0', 'an empty list hides the highlight');
  assert.equal(p.win.lastSeqStartSecDense, null);
  p.close();
});

test('an edit made before the first Play is what Play sounds', async () => {
  const p = sequencePage();
  p.$('midiTone').value = 'sax';
  p.show('C4 D4');
  p.win.lastSeqItems[0].note = 'A4';
  p.win.rerenderAfterEdit(0);
  p.$('midiPreviewBtn').click();
  await p.clock.advance(50);
  const freqs = p.leadStarts().map((o) => Math.round(o.frequency.value));
  // Typed notes are written pitches: the alto sounds them 3 semitones higher.
  assert.deepEqual(freqs.slice(0, 2), [523, 349]);
  p.close();
});

test('a commit of a plain list while a song is loaded keeps the validated timing and stores a recovered copy', () => {
  const p = sequencePage();
  const notes = Array.from({ length: 5 }, (_, i) => ({ t: i * 480, dur: 400, note: 60 + i }));
  p.win.midiData = { ppq: 480, tempoUs: 500000, tracks: [{ name: 'Lead', notes, durationTicks: 2400 }] };
  p.win.lastTrackIdx = 0;
  p.win.midiSeqDetailed = notes.map((n) => ({ note: 'C4', startTicks: n.t, durTicks: n.dur }));
  const detailed = p.win.midiSeqDetailed;
  p.show('C4 D4 E4 F4 G4 A4');
  assert.deepEqual(p.win.lastSeqItems, ['C4', 'D4', 'E4', 'F4', 'G4', 'A4'], 'another count: a plain list');
  p.win.__tvSeqLastEdit = { op: 'delete', idx: 2 };
  p.win.lastSeqItems.splice(2, 2);
  p.win.rerenderAfterEdit(1);
  assert.equal(p.win.midiSeqDetailed, detailed, 'a plain list leaves the validated timing alone');
  assert.deepEqual(
    p.win.midiEditsByTrack.get(0).detailed.map((r) => [r.note, r.startTicks]),
    [
      ['C4', 0],
      ['D4', 480],
      ['G4', 1440],
      ['A4', 1920],
    ],
    'the track mapped by index',
  );
  p.win.__tvSeqLastEdit = { op: 'delete', idx: 1 };
  p.win.lastSeqItems.splice(1, 1);
  p.win.rerenderAfterEdit(0);
  assert.equal(p.win.midiSeqDetailed, detailed, 'the default grid of a commit does not replace it either');
  assert.deepEqual(
    p.win.midiEditsByTrack.get(0).detailed.map((r) => r.startTicks),
    [0, 254, 508],
  );
  p.close();
});
