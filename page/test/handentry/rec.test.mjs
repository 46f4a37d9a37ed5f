import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage } from '../editing/support/page.mjs';
import { installHandEntry } from '../../src/handentry/install.js';
import { installCapture } from '../../src/live/capture.js';
import { sequenceEndTicks } from '../../src/handentry/rec_clock.js';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';

/** Hand entry with the live capture and an instrument whose connection the test sets. */
function recPage(recs) {
  const p = editingPage();
  p.win.__tvLive = { rt: { connected: true } };
  installCapture(p.win);
  installHandEntry(p.win);
  p.win.__tvSetMidiSource('manual');
  if (recs) p.showTimed(recs);
  else p.show('');
  const rec = () => p.$('tvVezezoDoriRecBtn');
  const phase = () => p.win.__tvVezezoDoriRecUiState.phase;
  return { ...p, rec, phase };
}

test('the recording clock: it starts at the end of the sequence and counts real time at the song tempo', async (t) => {
  const cases = [
    [
      'after a note at 960 lasting 240, 500 ms at 120 bpm, 480 ppq',
      [
        ['C4', 0, 480],
        ['D4', 960, 240],
      ],
      500,
      1680,
    ],
    [
      'a long early note ends the sequence',
      [
        ['C4', 0, 2000],
        ['D4', 960, 240],
      ],
      0,
      2000,
    ],
    ['into an empty sequence the first note starts at 0, however late', null, 3000, 0],
  ];
  for (const [name, recs, waitMs, onset] of cases) {
    await t.test(name, async () => {
      const p = recPage(recs);
      p.win.midiData = { ...p.win.midiData, ppq: 480, tempoUs: 500000 };
      p.rec().click();
      await p.clock.advance(2470);
      assert.equal(p.phase(), 'recording');
      await p.clock.advance(waitMs);
      p.win.appendLiveMidiNoteToVezezoDori(60, 90, {});
      assert.equal(p.win.lastSeqItems.at(-1).startTicks, onset);
      p.close();
    });
  }
  assert.equal(
    sequenceEndTicks([{ startTicks: -5, durTicks: 0 }, 'C4']),
    1,
    'negative onsets count from 0, lengths at least 1',
  );
});

test('the count-down shows 3, 2, 1 and PLAY and records 2470 ms after the click; nothing is captured before', async () => {
  const p = recPage([['C4', 0, 480]]);
  const texts = [];
  const seen = () => texts.push(p.$('tvSketchRecCountdown')?.querySelector('.tv-cd-text').textContent);
  p.rec().click();
  assert.equal(p.phase(), 'countdown');
  assert.equal(p.rec().title, 'Cancel recording countdown');
  for (const ms of [0, 650, 650, 650]) {
    await p.clock.advance(ms);
    seen();
  }
  p.win.appendLiveMidiNoteToVezezoDori(62, 90, {});
  assert.equal(p.win.lastSeqItems.length, 1, 'the capture waits for the recording');
  await p.clock.advance(519);
  assert.equal(p.phase(), 'countdown');
  await p.clock.advance(1);
  assert.deepEqual(texts, ['3', '2', '1', 'PLAY']);
  assert.equal(p.phase(), 'recording');
  assert.equal(p.$('tvSketchRecCountdown').classList.contains('tv-show'), false);
  assert.equal(p.statuses.at(-1), 'Recording');
  p.close();
});

test('REC refusals and cancels', async (t) => {
  const cases = [
    [
      'no instrument: disabled, and a click only says so',
      async (p) => {
        p.win.__tvLive.rt.connected = false;
        await p.clock.advance(250);
        assert.equal(p.rec().disabled, true);
        p.rec().disabled = false;
        p.rec().click();
        assert.equal(p.statuses.at(-1), 'Connecte un instrument MIDI avant de lancer REC.');
        return 'idle';
      },
    ],
    [
      'playback busy: disabled with its title',
      async (p) => {
        p.win.midiPreviewState.ctx = new FakeAudioContext({ clock: p.clock });
        await p.clock.advance(250);
        assert.equal(p.rec().title, 'Stop playback before recording');
        p.rec().disabled = false;
        p.rec().click();
        assert.equal(p.statuses.at(-1), 'Arrête la lecture avant de lancer REC.');
        return 'idle';
      },
    ],
    [
      'a second click cancels the count-down',
      async (p) => {
        p.rec().click();
        await p.clock.advance(700);
        p.rec().click();
        await p.clock.advance(3000);
        return 'idle';
      },
    ],
    [
      'a cancelled resume goes back to paused',
      async (p) => {
        p.rec().click();
        await p.clock.advance(2470);
        p.rec().click();
        assert.equal(p.statuses.at(-1), 'Recording paused');
        p.rec().click();
        assert.equal(p.phase(), 'countdown');
        p.rec().click();
        return 'paused';
      },
    ],
    [
      'the instrument lost during the count-down',
      async (p) => {
        p.rec().click();
        p.win.__tvLive.rt.connected = false;
        await p.clock.advance(250);
        assert.equal(p.statuses.at(-1), 'Instrument MIDI perdu avant le départ de REC.');
        return 'idle';
      },
    ],
    [
      'the instrument lost while recording pauses, keeping the notes',
      async (p) => {
        p.rec().click();
        await p.clock.advance(2470);
        p.win.appendLiveMidiNoteToVezezoDori(62, 90, {});
        p.win.__tvLive.rt.connected = false;
        await p.clock.advance(250);
        assert.equal(p.statuses.at(-1), 'MIDI device disconnected. Recording paused.');
        assert.equal(p.win.lastSeqItems.length, 2);
        return 'paused';
      },
    ],
  ];
  for (const [name, run] of cases) {
    await t.test(name, async () => {
      const p = recPage([['C4', 0, 480]]);
      const want = await run(p);
      assert.equal(p.phase(), want);
      p.close();
    });
  }
});

test('Play while recording stops the recording, goes back to the first tile and does not start playback', async () => {
  const p = recPage([
    ['C4', 0, 480],
    ['D4', 480, 480],
  ]);
  let started = 0;
  p.$('midiPreviewBtn').addEventListener('click', () => {
    started += 1;
  });
  p.rec().click();
  await p.clock.advance(2470);
  p.$('midiPreviewBtn').click();
  assert.equal(started, 0);
  assert.equal(p.phase(), 'idle');
  assert.equal(p.win.__tvVezezoDoriLiveFocusIdx, 0);
  assert.equal(p.statuses.at(-1), 'REC stoppé. Retour au début. Appuie sur Play pour lancer la lecture.');
  p.close();
});

test('leaving hand entry or starting playback ends a recording at once; REC shows only in hand entry', async () => {
  const p = recPage([['C4', 0, 480]]);
  await p.clock.advance(250);
  assert.ok(p.rec().classList.contains('tv-show'), 'the watch shows it');
  p.rec().click();
  await p.clock.advance(2470);
  p.win.__tvSetMidiSource('import');
  assert.equal(p.phase(), 'idle');
  assert.equal(p.rec().classList.contains('tv-show'), false);
  p.win.__tvSetMidiSource('manual');
  p.rec().click();
  await p.clock.advance(2470);
  p.win.previewTrack(0);
  assert.equal(p.phase(), 'idle');
  p.close();
});
