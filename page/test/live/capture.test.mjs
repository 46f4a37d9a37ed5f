import { test } from 'node:test';
import assert from 'node:assert/strict';
import { advanceClock, appendHeld, finishHeld, liveNoteKey, ticksPerMs } from '../../src/live/capture_math.js';

test('a played note takes the first octave the fingering map knows', () => {
  const known = new Set(['C4', 'D5', 'A#3']);
  const has = (k) => known.has(k);
  const cases = [[60, 0, 'C4'], [48, 0, 'C4'], [86, 0, 'D5'], [62, 12, 'D5'], [58, 0, 'A#3'], [61, 0, 'C#4'], [17, -6, 'B-1'], [3, -6, null]];
  for (const [note, tr, want] of cases) assert.equal(liveNoteKey(note, tr, has), want, `${note}${tr}`);
});

test('the live clock runs at the song tempo, 0.96 ticks per ms by default', () => {
  assert.deepEqual([ticksPerMs(null), ticksPerMs({ ppq: 960, tempo: 500000 }), ticksPerMs({ ppq: -1, tempo: 0 })], [0.96, 1.92, 0.96]);
  const s = { clockTicks: 0, lastPerfMs: null, active: null };
  advanceClock(s, 1000, 0.96);
  advanceClock(s, 1500, 0.96);
  advanceClock(s, 1400, 0.96);
  assert.deepEqual([s.clockTicks, s.lastPerfMs], [480, 1400]);
});

test('notes are appended held, finished by their own release, and the last 50 are kept from onset 0', () => {
  const s = { clockTicks: 0, lastPerfMs: 0, active: null };
  const items = [];
  appendHeld(s, items, { key: 'C4', noteNumber: 60, velocity: 200.4 });
  s.clockTicks = 240;
  assert.equal(finishHeld(s, items, 62), false);
  assert.equal(finishHeld(s, items, 60), true);
  assert.deepEqual(items[0], { note: 'C4', startTicks: 0, durTicks: 240, velocity: 127 });
  for (let i = 1; i <= 50; i += 1) {
    s.clockTicks = 240 * i;
    appendHeld(s, items, { key: 'D4', noteNumber: 62, velocity: 64 });
    finishHeld(s, items, 62);
  }
  assert.equal(items.length, 50);
  assert.deepEqual([items[0].startTicks, items[49].startTicks, s.clockTicks], [0, 240 * 49, 240 * 49]);
});

test('on the page, two note-ons capture two tiles, the first ending at the second; outside the context nothing', async () => {
  const { createPageWindow } = await import('../support/page_window.mjs');
  const { installCapture } = await import('../../src/live/capture.js');
  const { win, clock } = createPageWindow({ body: '<textarea id="noteSequence"></textarea>' });
  let redraws = 0;
  Object.assign(win, { __tvCurrentMidiSource: 'manual', __viewerMode: 'sequence', lastSeqItems: [], noteMap: { C4: {}, D4: {} },
    rerenderAfterEdit: () => { redraws += 1; } });
  win.performance.now = () => clock.now;
  installCapture(win);
  win.appendLiveMidiNoteToVezezoDori(60, 90);
  await clock.advance(500);
  win.appendLiveMidiNoteToVezezoDori(62, 90);
  await clock.advance(250);
  win.__tvFinishVezezoDoriLiveNote(62);
  assert.deepEqual(win.lastSeqItems.map((it) => [it.note, it.startTicks, it.durTicks]), [['C4', 0, 480], ['D4', 480, 240]]);
  assert.equal(win.document.getElementById('noteSequence').value, 'C4 D4');
  assert.equal(redraws, 3);
  win.__viewerMode = 'fingering';
  win.appendLiveMidiNoteToVezezoDori(60, 90);
  assert.equal(win.lastSeqItems.length, 2);
});
