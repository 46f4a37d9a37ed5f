import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  advanceClock,
  appendHeld,
  finishHeld,
  liveNoteKey,
  playedBefore,
  ticksPerMs,
} from '../../src/live/capture_math.js';
import { installCapture } from '../../src/live/capture.js';
import { installLive } from '../../src/live/install.js';
import { selected } from '../../src/fingering/key_highlight.js';
import * as binding from '../../src/fingering/binding.js';
import { PRESET_NOTE_TO_REGIONS } from '../../src/fingering/preset_binding.js';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { createPageWindow } from '../support/page_window.mjs';
import { createFakeHost } from '../support/host.mjs';
import { BURST_DELIVERIES, pushEvent } from './support/burst.mjs';
import { editingPage } from '../editing/support/page.mjs';
import { chunk, smf, tempo } from '../midifile/support/smf.mjs';

/** The page of tiles, notes grid and editing, with the live capture installed. */
function capturePage() {
  const p = editingPage();
  installCapture(p.win);
  return p;
}

test('a played note takes the first octave the fingering map knows', () => {
  const known = new Set(['C4', 'D5', 'A#3']);
  const has = (k) => known.has(k);
  const cases = [
    [60, 0, 'C4'],
    [48, 0, 'C4'],
    [86, 0, 'D5'],
    [62, 12, 'D5'],
    [58, 0, 'A#3'],
    [61, 0, 'C#4'],
    [17, -6, 'B-1'],
    [3, -6, null],
  ];
  for (const [note, tr, want] of cases) assert.equal(liveNoteKey(note, tr, has), want, `${note}${tr}`);
});

test('the live clock runs at the song tempo, 0.96 ticks per ms by default', () => {
  assert.deepEqual(
    [ticksPerMs(null), ticksPerMs({ ppq: 960, tempoUs: 500000 }), ticksPerMs({ ppq: -1, tempoUs: 0 })],
    [0.96, 1.92, 0.96],
  );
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

test('a note-on came before a note-off by their stamps, by event number only when a stamp is missing', () => {
  const cases = [
    [{ seq: 3, timestamp_ms: 900 }, { seq: 4, timestamp_ms: 1000 }, true],
    [{ seq: 3, timestamp_ms: 1000 }, { seq: 4, timestamp_ms: 1000 }, true],
    // Numbered again from 1 after a reconnect: the stamps still tell the older off from the new note-on.
    [{ seq: 2, timestamp_ms: 5000 }, { seq: 40, timestamp_ms: 1000 }, false],
    [{ seq: 3 }, { seq: 4, timestamp_ms: 1000 }, true],
    [{ seq: 4, timestamp_ms: 0 }, { seq: 3 }, false],
    [{}, { seq: 4 }, false],
  ];
  for (const [on, off, want] of cases) assert.equal(playedBefore(on, off), want, JSON.stringify([on, off]));
});

const RECORDING = () => ({ phase: 'recording', runId: 1, resumeAfterCountdown: false });

test('on the page, two note-ons capture two tiles, the first ending at the second; paused or outside the context nothing', async () => {
  const p = capturePage();
  const { win, clock } = p;
  // Each capture goes through the sequence's own commit, which stores the timed list as an edit.
  const commits = [];
  win.addEventListener('tv:piece-change', ({ detail }) => {
    if (detail.reason === 'edit' && detail.fields.includes('midiSeqDetailed')) commits.push(detail);
  });
  Object.assign(win, {
    __tvCurrentMidiSource: 'manual',
    __viewerMode: 'sequence',
    __tvVezezoDoriRecUiState: RECORDING(),
  });
  win.performance.now = () => clock.now;
  win.appendLiveMidiNoteToVezezoDori(60, 90);
  await clock.advance(500);
  win.appendLiveMidiNoteToVezezoDori(62, 90);
  await clock.advance(250);
  win.__tvFinishVezezoDoriLiveNote(62);
  assert.deepEqual(p.notes(), [
    ['C4', 0, 480],
    ['D4', 480, 240],
  ]);
  assert.equal(p.$('noteSequence').value, 'C4 D4');
  assert.equal(commits.length, 3);
  assert.equal(win.lastSeqPlacedByIdx.length, 2, 'both tiles are laid out');
  win.__tvVezezoDoriRecUiState.phase = 'paused';
  win.appendLiveMidiNoteToVezezoDori(64, 90);
  assert.equal(win.lastSeqItems.length, 2, 'a paused recording takes no note');
  win.__tvVezezoDoriRecUiState.phase = 'recording';
  win.__viewerMode = 'fingering';
  win.appendLiveMidiNoteToVezezoDori(60, 90);
  assert.equal(win.lastSeqItems.length, 2);
  p.close();
});

test('on the fingering view a played note fills the note field, lights its keys and marks its button', () => {
  const p = capturePage();
  const { win } = p;
  const active = () => [...p.$('notesBox').querySelectorAll('.note-item.active')].map((b) => b.dataset.note);
  win.__viewerMode = 'sequence';
  win.applyMidiNoteToFingering(62);
  assert.deepEqual([p.$('note').value, active()], ['', []], 'only the fingering view follows');
  win.__viewerMode = 'fingering';
  win.applyMidiNoteToFingering(62);
  assert.equal(p.$('note').value, 'D4');
  assert.deepEqual([...selected], [...binding.regionsOfNote('D4')]);
  assert.ok(selected.size > 0);
  assert.deepEqual(active(), ['D4']);
  p.close();
});

test("a capture into a 90 BPM song is timed at 90 BPM and a note out of range folds into the chart's octave", async () => {
  binding.rebuildNormalizedMap(PRESET_NOTE_TO_REGIONS);
  const song = parseMidi(
    smf([chunk([tempo(666667), [0, 0x90, 60, 90], [480, 0x80, 60, 0]])], { division: 480 }).buffer,
  );
  const { win, clock } = createPageWindow({ body: '<textarea id="noteSequence"></textarea>' });
  Object.assign(win, {
    __tvCurrentMidiSource: 'manual',
    __viewerMode: 'sequence',
    __tvVezezoDoriRecUiState: RECORDING(),
    lastSeqItems: [],
    midiData: song,
    __tvFingering: {
      get noteMap() {
        return binding.noteMap;
      },
    },
  });
  win.performance.now = () => clock.now;
  installCapture(win);
  assert.equal(song.tempoUs, 666667);
  win.appendLiveMidiNoteToVezezoDori(62, 90);
  await clock.advance(1000);
  win.appendLiveMidiNoteToVezezoDori(108, 90);
  await clock.advance(500);
  win.__tvFinishVezezoDoriLiveNote(108);
  // 480 ticks a beat at 90 BPM: 720 ticks a second.
  assert.deepEqual(
    win.lastSeqItems.map((it) => [it.startTicks, it.durTicks]),
    [
      [0, 720],
      [720, 360],
    ],
  );
  const [first, second] = win.lastSeqItems.map((it) => it.note);
  assert.equal(first, 'D4');
  assert.ok(Object.hasOwn(binding.noteMap, second), `${second} is a note of the chart`);
  assert.equal(second, 'C6');
});

test('a note whose note-off the poll hands over before its note-on is closed by that off, however the burst arrives', async () => {
  const device = { device_id: 'fake:wind', device_name: 'Wind', transport: 'usb' };
  // C4 and D4 played short and delivered late in one burst, then E4 and D4 again, each held 250 ms.
  const played = [
    [60, 1000, 1120],
    [62, 1250, 1380],
    [64, 1800, 2050],
    [62, 2300, 2550],
  ];
  const events = played.flatMap(([note, on, off], i) => [
    { seq: 2 * i + 1, event_type: 'note_on', note, velocity: 100, timestamp_ms: on, ...device },
    { seq: 2 * i + 2, event_type: 'note_off', note, velocity: 0, timestamp_ms: off },
  ]);
  for (const [name, deliver] of BURST_DELIVERIES) {
    let last = null;
    const host = createFakeHost({
      commands: {
        list_midi_input_devices: () => [{ id: 'fake:wind', name: 'Wind', transport: 'usb' }],
        get_connected_midi_input: () => ({ connected: true, ...device }),
        tv_midi_last_event: () => ({ event: last }),
      },
    });
    const p = editingPage();
    const { win, clock } = p;
    Object.assign(win, host.globals, {
      __tvCurrentMidiSource: 'manual',
      __viewerMode: 'sequence',
      __tvVezezoDoriRecUiState: RECORDING(),
    });
    win.localStorage.setItem('midi_enabled', '1');
    win.localStorage.setItem('midi_selected_input', 'fake:wind');
    win.performance.now = () => clock.now;
    installLive(win);
    await clock.advance(200);
    const push = (e) => pushEvent(host, e);
    const answerPoll = (e) => {
      last = e;
    };
    await deliver({ clock, push, answerPoll }, events.slice(0, 4));
    for (const e of events.slice(4)) {
      await clock.advance(e.event_type === 'note_on' ? 500 : 250);
      push(e);
    }
    await clock.advance(100);
    const tiles = p.notes();
    assert.deepEqual(
      tiles.map(([note]) => note),
      ['C4', 'D4', 'E4', 'D4'],
      name,
    );
    // The burst's two notes end within the burst; the notes after it last as long as they were held.
    assert.ok(
      tiles.slice(0, 2).every(([, , dur]) => dur < 64),
      `${name}: ${JSON.stringify(tiles)}`,
    );
    assert.deepEqual(
      tiles.slice(2).map(([, , dur]) => dur),
      [240, 240],
      name,
    );
    p.close();
  }
});
