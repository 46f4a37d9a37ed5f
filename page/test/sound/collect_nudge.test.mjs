import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeClock } from '../support/clock.mjs';
import { createPageWindow } from '../support/page_window.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { givePreviewAudio } from '../support/preview_audio.mjs';
import { addReportSink, forgetReports } from '../../src/core/report.js';
import { transportPlaying } from '../../src/core/transport.js';
import { installPlayback } from '../../src/playback/install.js';
import { normalizeNoteKey } from '../../src/fingering/note_key.js';
import { noteNameToMidi } from '../../src/sound/note_names.js';
import { touchAudio } from '../../src/sound/audio_idle.js';
import {
  NUDGE_QUIET_MS,
  bindCollectNudge,
  createCollectNudge,
  dropLargeBuffer,
} from '../../src/sound/collect_nudge.js';

/** A nudge on a fake clock; `sounding` says whether something plays; `nudges` counts the nudges made. */
function nudger() {
  const clock = new FakeClock();
  const state = { sounding: false, nudges: 0 };
  const nudge = createCollectNudge({
    clock,
    quiet: () => !state.sounding,
    nudge: () => {
      state.nudges += 1;
    },
  });
  return { clock, state, nudge };
}

test('the nudge comes once, a quiet time after a run has ended, and never while it plays', async () => {
  const { clock, state, nudge } = nudger();
  state.sounding = true;
  nudge.runStarted();
  await clock.advance(NUDGE_QUIET_MS * 10);
  assert.equal(state.nudges, 0, 'not while the run plays');
  state.sounding = false;
  nudge.soundEnded();
  await clock.advance(NUDGE_QUIET_MS - 1);
  assert.equal(state.nudges, 0, 'not before the quiet time has passed');
  await clock.advance(1);
  assert.equal(state.nudges, 1);
  // A Stop after the Pause, a note let go, a long rest: no Play between, no second nudge.
  nudge.soundEnded();
  await clock.advance(NUDGE_QUIET_MS * 20);
  assert.equal(state.nudges, 1);
  assert.equal(clock.pending, 0, 'no timer is left once the nudge was made');
  // The next Play owes the next quiet its own nudge.
  nudge.runStarted();
  nudge.soundEnded();
  await clock.advance(NUDGE_QUIET_MS);
  assert.equal(state.nudges, 2);
});

test('without a Play the page is never nudged, however sounds end', async () => {
  const { clock, state, nudge } = nudger();
  for (let i = 0; i < 5; i += 1) {
    nudge.soundEnded();
    await clock.advance(NUDGE_QUIET_MS * 2);
  }
  assert.equal(state.nudges, 0);
  assert.equal(clock.pending, 0, 'no timer waits at rest');
});

test('a sound within the quiet time puts the nudge off until it has been quiet long enough', async (t) => {
  for (const [name, within] of [
    // Played again after a short Pause: nothing while that run plays, one nudge after its end.
    ['a Play after a short Pause', (n, s) => ((s.sounding = true), n.runStarted())],
    // A note previewed during the quiet: it still sounds when the nudge would have come.
    ['a note that still sounds', (n, s) => (s.sounding = true)],
  ]) {
    await t.test(name, async () => {
      const { clock, state, nudge } = nudger();
      nudge.runStarted();
      nudge.soundEnded();
      await clock.advance(NUDGE_QUIET_MS - 500);
      within(nudge, state);
      await clock.advance(NUDGE_QUIET_MS * 5);
      assert.equal(state.nudges, 0, 'nothing while it sounds');
      state.sounding = false;
      nudge.soundEnded();
      await clock.advance(NUDGE_QUIET_MS - 1);
      assert.equal(state.nudges, 0);
      await clock.advance(1);
      assert.equal(state.nudges, 1);
    });
  }
});

test('a nudge that fails is reported once and the next Play nudges again', async (t) => {
  forgetReports();
  const failures = [];
  t.after(addReportSink((label, error) => failures.push(`${label}: ${error.message}`)));
  t.mock.method(console, 'warn', () => undefined);
  const clock = new FakeClock();
  let calls = 0;
  const nudge = createCollectNudge({
    clock,
    quiet: () => true,
    nudge: () => {
      calls += 1;
      throw new RangeError('Out of memory');
    },
  });
  for (let i = 0; i < 2; i += 1) {
    nudge.runStarted();
    nudge.soundEnded();
    await clock.advance(NUDGE_QUIET_MS);
  }
  assert.equal(calls, 2);
  assert.deepEqual(failures, ['collection nudge: Out of memory']);
});

test('the nudge buffer is as large as asked', () => {
  assert.equal(dropLargeBuffer(4096), 4096);
});

const BAR = `<input id="midiSeek" type="range" min="0" max="0" step="0.001" value="0"><span id="midiSeekLabel"></span>
  <span id="midiDurLabel"></span><select id="midiSpeed"><option value="1" selected>1</option></select>
  <button id="midiPreviewBtn">▶</button><textarea id="noteSequence"></textarea>`;

/** The real player over a fake context, with the window's nudge counting its nudges. */
function player() {
  const page = createPageWindow({ body: BAR });
  const { win, clock } = page;
  const ctx = new FakeAudioContext({ clock });
  ctx.currentTime = 1;
  Object.assign(win, { normalizeNoteKey, noteNameToMidi, notePreviewState: { ctx } });
  givePreviewAudio(win, () => ctx);
  installPlayback(win);
  win.document.getElementById('noteSequence').value = 'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 B5';
  const made = { nudges: 0 };
  bindCollectNudge(
    win,
    createCollectNudge({
      clock,
      quiet: () => !transportPlaying(win),
      nudge: () => {
        made.nudges += 1;
      },
    }),
  );
  const click = () => win.document.getElementById('midiPreviewBtn').click();
  return { page, win, clock, made, click };
}

test("the player's runs owe the nudge: after a Pause, a Stop or the piece's end, once per Play", async (t) => {
  for (const [name, end] of [
    ['Pause', (p) => p.click()],
    ['Stop', (p) => p.win.stopMidiPreview()],
    [
      "the piece's end",
      async (p) => {
        while (p.win.midiPreviewState.ctx) await p.clock.advance(10);
      },
    ],
  ]) {
    await t.test(name, async () => {
      const p = player();
      await p.clock.advance(NUDGE_QUIET_MS * 2);
      assert.equal(p.made.nudges, 0, 'no nudge before any Play');
      await p.win.previewTrack(0);
      await p.clock.advance(1000);
      assert.equal(p.made.nudges, 0, 'none while the run plays');
      await end(p);
      await p.clock.advance(NUDGE_QUIET_MS - 20);
      assert.equal(p.made.nudges, 0, "the quiet time counts from the run's end");
      await p.clock.advance(20);
      assert.equal(p.made.nudges, 1);
      // A Stop after the end, a note released, and a long rest: still one.
      p.win.stopMidiPreview();
      touchAudio(p.win, p.win.notePreviewState.ctx);
      await p.clock.advance(NUDGE_QUIET_MS * 10);
      assert.equal(p.made.nudges, 1);
      p.page.close();
    });
  }
});
