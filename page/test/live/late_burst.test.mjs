import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { createFakeHost } from '../support/host.mjs';
import { BURST_DELIVERIES, pushEvent } from './support/burst.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installLive } from '../../src/live/install.js';
import { advanceFollow } from '../../src/playback/scheduler_math.js';

// A run of C4 D4 E4 F4 G4 A4 played along with an instrument that has a 400 ms latency offset (by default): each
// note is played that long after its onset and stamped with that wall-clock time. The page's audio and wall clocks
// both follow the test's clock, which is 0 when the run starts.
const WALL_AT_PLAY = 1_797_420_143_556;
const NOTES = [60, 62, 64, 65, 67, 69];
const ONSETS = [0, 0.529, 1.058, 1.587, 2.116, 2.646];
const BODY = `<div class="vhRight"><div id="midiMeta"></div><div id="seqChainModeWrap"></div></div>
  <select id="midiSpeed"><option value="1" selected>1</option></select>
  <select id="midiTrackSelect"><option value="0" selected>Lead</option></select>
  <input id="midiSeek" value="0">`;

// `lagMs(runMs)`: how far the audio clock is behind the wall clock at that point of the run (none by default);
// `offsetMs`: the instrument's latency offset; `lateMs`: how long after that each note is played.
async function playingPage({ lagMs = () => 0, offsetMs = 400, lateMs = 0 } = {}) {
  let last = null;
  const device = { device_id: 'fake:wind', device_name: 'Wind', transport: 'usb' };
  const host = createFakeHost({
    commands: {
      list_midi_input_devices: () => [{ id: 'fake:wind', name: 'Wind', transport: 'usb' }],
      get_connected_midi_input: () => ({ connected: true, ...device }),
      tv_midi_last_event: () => ({ event: last }),
    },
  });
  const local = new MemoryStorage({
    midi_enabled: '1',
    midi_selected_input: 'fake:wind',
    midi_device_latency_profiles_v1: JSON.stringify({ 'fake:wind': { user_offset_ms: offsetMs } }),
  });
  const p = createPageWindow({ body: BODY, host, local });
  const { win, clock } = p;
  win.midiPreviewState = {};
  installLive(win);
  p.domContentLoaded();
  await clock.advance(200);
  const popups = [];
  new win.MutationObserver((records) => {
    for (const r of records) {
      for (const n of r.addedNodes) {
        if (n.classList?.contains('tv-score-fx-slot')) popups.push(n.querySelector('.tv-score-fx-main').textContent);
      }
    }
  }).observe(win.document.body, { childList: true, subtree: true });
  const start = clock.now;
  Object.assign(win, {
    __viewerMode: 'sequence',
    __tvCurrentMidiSource: 'import',
    __tvCurrentImportedStableHash: 'fnv32:00000001:len:5',
    lastSeqItems: ['C4', 'D4', 'E4', 'F4', 'G4', 'A4'],
    lastSeqStartSecDense: ONSETS,
    seqFollowActiveIdx: -1,
    midiPreviewState: {
      ctx: {
        state: 'running',
        get currentTime() {
          return (clock.now - start - lagMs(clock.now - start)) / 1000;
        },
      },
      offsetSec: 0,
      startCtxTime: 0,
    },
  });
  win.Date = { now: () => WALL_AT_PLAY + clock.now - start };
  const runMs = () => clock.now - start;
  // The instrument's events: each note's on at its onset plus the offset, its off halfway to the next onset.
  const events = NOTES.flatMap((note, i) => {
    const next = i + 1 < NOTES.length ? ONSETS[i + 1] : ONSETS[i] + 0.5;
    const stamp = (sec) => WALL_AT_PLAY + Math.round(offsetMs + lateMs + sec * 1000);
    return [
      { seq: 2 * i + 1, event_type: 'note_on', note, velocity: 100, timestamp_ms: stamp(ONSETS[i]), ...device },
      { seq: 2 * i + 2, event_type: 'note_off', note, velocity: 0, timestamp_ms: stamp((ONSETS[i] + next) / 2) },
    ];
  });
  const push = (e) => pushEvent(host, e);
  const answerPoll = (e) => {
    last = e;
  };
  return { win, clock, events, push, answerPoll, popups, runMs };
}

test('a late burst of stamped notes and their note-offs is judged note by note, however it reaches the page', async () => {
  // The first five events reach the page 1.1 s after the first was played, as a busy machine delivered them.
  for (const [name, deliver] of BURST_DELIVERIES) {
    const page = await playingPage();
    const { win, clock, events, push, popups, runMs } = page;
    await clock.advance(400 + 1124);
    await deliver(page, events.slice(0, 5));
    for (const e of events.slice(5)) {
      const due = e.timestamp_ms - WALL_AT_PLAY;
      if (due > runMs()) await clock.advance(due - runMs());
      push(e);
    }
    await clock.advance(300);
    assert.deepEqual(popups, Array(6).fill('PERFECT!!'), name);
    const g = win.__tvPieceGrade;
    assert.deepEqual([g.run.points, g.max], [64, 64], name);
    assert.equal(win.document.getElementById('tvPieceGradeScore').textContent, '64 / 64 pts · 10.0 / 10', name);
  }
});

// The audio clock against the wall clock in a run on the loaded machine (load 15 to 26): it fell steadily behind, or
// stalled and then ran ahead to catch up. The points are [wall ms into the run, ms the audio clock is behind].
const LOADED_CLOCKS = [
  [
    'falls behind steadily',
    [
      [0, 0],
      [3400, 200],
    ],
  ],
  [
    'stalls, then runs ahead to catch up',
    [
      [0, 0],
      [100, 20],
      [500, 200],
      [1300, 650],
      [2400, 1100],
      [2650, 250],
      [2760, -320],
      [3300, -760],
    ],
  ],
];

function lagAlong(points) {
  return (ms) => {
    const i = points.findIndex(([at]) => at > ms);
    if (i < 0) return points[points.length - 1][1];
    const [[a, la], [b, lb]] = [points[i - 1], points[i]];
    return la + ((lb - la) * (ms - a)) / (b - a);
  };
}

test('notes played on time are judged on time while the audio clock lags or races the wall clock', async () => {
  for (const [name, points] of LOADED_CLOCKS) {
    const page = await playingPage({ lagMs: lagAlong(points) });
    const { win, clock, events, push, popups, runMs } = page;
    // Each event reaches the page 120 ms after it was played.
    for (const e of events) {
      const due = e.timestamp_ms - WALL_AT_PLAY + 120;
      if (due > runMs()) await clock.advance(due - runMs());
      push(e);
    }
    await clock.advance(300);
    assert.deepEqual(popups, Array(6).fill('PERFECT!!'), name);
    assert.deepEqual([win.__tvPieceGrade.run.points, win.__tvPieceGrade.max], [64, 64], name);
  }
});

test('a note that reaches the page at once is judged on the run timeline, not on where the audio clock has the follow', async () => {
  // The follow pointer moves with the audio clock, as the frame loop moves it. Within 100 ms of the wall clock the
  // audio clock can still have it on the tile before the one just played.
  const clocks = [
    ...LOADED_CLOCKS,
    [
      'runs 90 ms behind',
      [
        [0, 0],
        [300, 90],
        [3400, 90],
      ],
    ],
  ];
  for (const [name, points] of clocks) {
    // Played 60 ms after each onset with no latency offset; each event reaches the page 20 ms later.
    const page = await playingPage({ lagMs: lagAlong(points), offsetMs: 0, lateMs: 60 });
    const { win, clock, events, push, popups, runMs } = page;
    for (const e of events) {
      const due = e.timestamp_ms - WALL_AT_PLAY + 20;
      if (due > runMs()) await clock.advance(due - runMs());
      const heard = win.midiPreviewState.ctx.currentTime;
      win.seqFollowActiveIdx = advanceFollow(ONSETS, Math.max(0, win.seqFollowActiveIdx), heard);
      push(e);
    }
    await clock.advance(300);
    assert.deepEqual(popups, Array(6).fill('PERFECT!!'), name);
    assert.deepEqual([win.__tvPieceGrade.run.points, win.__tvPieceGrade.max], [64, 64], name);
  }
});
