import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { createPageWindow } from '../support/page_window.mjs';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { installPlayback } from '../../src/playback/install.js';
import { normalizeNoteKey } from '../../src/fingering/note_key.js';
import { noteNameToMidi } from '../../src/sound/note_names.js';
import { statusLines } from '../support/status.mjs';
import { CLOCK_STILL_MS, audioStates, bindAudioQuiet, suspendAudio } from '../../src/sound/audio_quiet.js';
import { IDLE_SUSPEND_MS, PAUSED_IDLE_MS, bindAudioIdle, createAudioIdle } from '../../src/sound/audio_idle.js';
import { transportPaused } from '../../src/core/transport.js';
import { givePreviewAudio } from '../support/preview_audio.mjs';
import { makeEngine } from '../sound/support/fake_synth.mjs';
import { setAlertDialog } from '../../src/core/ask.js';

const BAR = `<input id="midiSeek" type="range" min="0" max="0" step="0.001" value="0"><span id="midiSeekLabel"></span>
  <span id="midiDurLabel"></span><select id="midiSpeed"><option value="1" selected>1</option><option value="0.5">0.5</option></select>
  <button id="midiPreviewBtn">▶</button><textarea id="noteSequence"></textarea>`;
const STEP_SEC = 254 / 960; // typed notes at 120 BPM, 480 ppq
const LEN_SEC = 216 / 960;

function player({ notes = 'C4 D4 E4 F4 G4 A4 B4 C5', ctxState = 'running', speed = '1' } = {}) {
  const page = createPageWindow({ body: BAR });
  const { win, clock } = page;
  const ctx = new FakeAudioContext({ state: ctxState, clock });
  ctx.currentTime = 1;
  const statuses = statusLines(win);
  Object.assign(win, {
    normalizeNoteKey,
    noteNameToMidi,
    notePreviewState: { ctx },
  });
  // The contexts the sound area makes in turn, the last one again and again.
  const contexts = [ctx];
  givePreviewAudio(win, () => (contexts.length > 1 ? contexts.shift() : contexts[0]));
  installPlayback(win);
  win.document.getElementById('noteSequence').value = notes;
  win.document.getElementById('midiSpeed').value = speed;
  /** Start times of the lead notes handed to the built-in voice so far. */
  const starts = () =>
    ctx.nodes.filter((n) => n.kind === 'oscillator' && n.type === 'triangle').map((n) => n.startedAt);
  return { page, win, clock, ctx, contexts, statuses, starts, st: () => win.midiPreviewState };
}

const near = (a, b) => Math.abs(a - b) < 1e-9;

setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc');

/** Whether the object behind `ref` goes once nothing holds it: full collections until it has gone, ten at most. */
async function collected(ref) {
  for (let i = 0; i < 10 && ref.deref() !== undefined; i += 1) {
    await new Promise((resolve) => setImmediate(resolve));
    collectGarbage();
  }
  return ref.deref() === undefined;
}

test('the first window is handed over at once, up to the context time plus 0.6 s', async () => {
  const p = player();
  await p.win.previewTrack(0);
  const t0 = 1.1;
  assert.equal(p.st().startCtxTime, t0);
  assert.deepEqual(p.starts().length, 2);
  p.starts().forEach((s, k) => assert.ok(near(s, t0 + k * STEP_SEC), `note ${k} at ${s}`));
  assert.deepEqual(p.statuses.at(-1), 'Pré-écoute: Séquence (8 notes)');
  p.page.close();
});

test('a first hand-over that takes the audio clock 60 ms or more hands no note over after its time', async () => {
  const p = player();
  const made = p.ctx.createOscillator.bind(p.ctx);
  const late = [];
  p.ctx.createOscillator = () => {
    const osc = made();
    const start = osc.start.bind(osc);
    osc.start = (t) => {
      if (t < p.ctx.currentTime) late.push([t, p.ctx.currentTime]);
      return start(t);
    };
    p.ctx.currentTime += 0.02; // each oscillator takes the page 20 ms to build
    return osc;
  };
  await p.win.previewTrack(0);
  assert.ok(p.ctx.currentTime - 1 >= 0.06, `the hand-over took ${p.ctx.currentTime - 1} s`);
  assert.deepEqual(late, []);
  p.page.close();
});

test('later notes are handed over on the 25 ms interval, never more than 0.6 s ahead', async () => {
  const p = player();
  await p.win.previewTrack(0);
  for (let ms = 0; ms < 2200; ms += 25) {
    await p.clock.advance(25);
    const horizon = p.ctx.currentTime + 0.6;
    for (const s of p.starts()) assert.ok(s <= horizon + 1e-9, `note at ${s} handed before ${horizon - 0.6}`);
    const due = Array.from({ length: 8 }, (_, k) => 1.1 + k * STEP_SEC).filter((s) => s <= horizon - 0.025);
    assert.ok(p.starts().length >= due.length, `at ${p.ctx.currentTime}: ${p.starts().length} < ${due.length}`);
  }
  assert.equal(p.starts().length, 8);
  assert.equal(p.st().scheduler, null, 'the interval ends once every note is handed over');
  p.page.close();
});

test('nothing is handed over while paused; the end-of-piece stop counts playing time only', async () => {
  const p = player();
  await p.win.previewTrack(0);
  await p.clock.advance(300);
  const before = p.starts().length;
  await p.ctx.suspend();
  await p.clock.advance(10000);
  assert.equal(p.starts().length, before, 'paused: no notes handed over');
  assert.ok(!p.statuses.includes('Lecture terminée'), 'a pause does not bring the end forward');
  await p.ctx.resume();
  const durSec = 7 * STEP_SEC + LEN_SEC;
  const endMs = Math.ceil((0.1 + durSec + 0.25) * 1000); // the run's clock starts 0.1 s after the click
  await p.clock.advance(endMs - 300 - 40);
  assert.ok(!p.statuses.includes('Lecture terminée'));
  assert.ok(p.st().ctx, 'still playing just before the end');
  await p.clock.advance(60);
  assert.equal(p.statuses.at(-1), 'Lecture terminée');
  assert.equal(p.st().ctx, null);
  assert.equal(p.win.document.getElementById('midiSeek').value, '0', 'back to the start');
  assert.equal(p.starts().length, 8);
  p.page.close();
});

test('paused, no timer and no frame wakes the page; resumed, it hands notes over and follows the playhead again', async () => {
  const p = player();
  const seekLabels = () => p.win.document.getElementById('midiSeek').value;
  const wakes = { frames: 0, timers: 0 };
  for (const [name, kind] of [
    ['requestAnimationFrame', 'frames'],
    ['setTimeout', 'timers'],
    ['setInterval', 'timers'],
  ]) {
    const real = p.win[name];
    p.win[name] = (fn, ...rest) =>
      real(
        (...args) => {
          wakes[kind] += 1;
          return fn(...args);
        },
        ...rest,
      );
  }
  await p.win.previewTrack(0);
  await p.clock.advance(200);
  await p.ctx.suspend();
  // the end stop looks once when its first time comes, finds the clock stopped and waits for the context
  await p.clock.advance(5000);
  const parked = { ...wakes };
  const handed = p.starts().length;
  await p.clock.advance(60000);
  assert.deepEqual(wakes, parked, 'nothing wakes while paused');
  await p.ctx.resume();
  await p.clock.advance(500);
  assert.ok(wakes.frames > parked.frames + 20, `frames again after the resume (${wakes.frames - parked.frames})`);
  assert.ok(p.starts().length > handed, 'notes are handed over again');
  assert.ok(Number(seekLabels()) > 0.5, `the seek bar moves on (${seekLabels()})`);
  p.page.close();
});

test('a start from the seek position plays a note still sounding there from the position', async () => {
  const p = player();
  p.win.document.getElementById('midiSeek').max = '10';
  p.win.document.getElementById('midiSeek').value = '0.5';
  await p.win.previewTrack(0);
  // D4 (254..470 ticks) ended before 480 ticks; E4 (508 ticks) is the first note.
  assert.ok(near(p.starts()[0], 1.1 + (2 * STEP_SEC - 0.5)));
  const p2 = player();
  p2.win.document.getElementById('midiSeek').max = '10';
  p2.win.document.getElementById('midiSeek').value = String(STEP_SEC + 0.1);
  await p2.win.previewTrack(0);
  assert.ok(near(p2.starts()[0], 1.1), 'D4 plays at once for what is left of it');
  p.page.close();
  p2.page.close();
});

test('at half speed every gap doubles and the end stop waits twice the music plus 0.25 s', async () => {
  const p = player({ notes: 'C4 D4', speed: '0.5' });
  await p.win.previewTrack(0);
  await p.clock.advance(100);
  assert.ok(near(p.starts()[1] - p.starts()[0], 2 * STEP_SEC));
  const endMs = Math.ceil((0.1 + (STEP_SEC + LEN_SEC) / 0.5 + 0.25) * 1000); // from the click: the run starts 0.1 s on
  await p.clock.advance(endMs - 100 - 20);
  assert.ok(p.st().ctx);
  await p.clock.advance(40);
  assert.equal(p.statuses.at(-1), 'Lecture terminée');
  p.page.close();
});

test('a start superseded while it waits returns without stopping the newer run', async () => {
  const p = player({ ctxState: 'suspended' });
  const older = p.win.previewTrack(0);
  const newer = p.win.previewTrack(0);
  await Promise.all([older, newer]);
  assert.equal(p.starts().length, 2, 'only the newer run handed its first window over');
  assert.ok(p.st().ctx && p.st().scheduler, 'the newer run is playing');
  await p.clock.advance(3000);
  assert.equal(p.starts().length, 8);
  p.page.close();
});

test('a stop and an immediate start on a context of its own keep it running', async () => {
  const p = player();
  p.win.notePreviewState = { ctx: null };
  await p.win.previewTrack(0);
  await p.win.previewTrack(0);
  await p.clock.advance(200);
  assert.equal(p.ctx.state, 'running');
  p.win.stopMidiPreview();
  await p.clock.advance(100);
  assert.equal(p.ctx.state, 'suspended', 'a context other than the shared one rests after a stop');
  p.page.close();
});

test('refusals leave the player as it was', async () => {
  const cases = [
    { name: 'nothing to play', notes: '', track: 0, want: 'Import a MIDI file first.' },
    { name: 'no such track', notes: 'C4', track: 3, want: 'Choisir une piste MIDI.' },
  ];
  for (const { name, notes, track, want } of cases) {
    const p = player({ notes });
    await p.win.previewTrack(track);
    assert.equal(p.statuses.at(-1), want, name);
    assert.equal(p.st().ctx, null, name);
    p.page.close();
  }
});

test("a SoundFont that cannot load is said in the page's message dialog, and the player stays stopped", async () => {
  const p = player();
  p.win.document.body.insertAdjacentHTML(
    'beforeend',
    '<select id="midiEngine"><option value="soundfont" selected>SoundFont</option></select><span id="sfLoadStatus"></span>',
  );
  const { engine } = makeEngine(p.ctx, p.win, {
    soundFont: {
      url: async () => 'assets/soundfonts/FluidR3_GM.sf2',
      fetchPieces: async () => {
        throw new Error('SoundFont introuvable: FluidR3_GM.sf2');
      },
    },
  });
  givePreviewAudio(p.win, () => p.ctx, { engine });
  const shown = [];
  setAlertDialog(p.win, (text) => shown.push(text));
  const warn = console.warn;
  console.warn = () => {};
  try {
    await p.win.previewTrack(0);
  } finally {
    console.warn = warn;
  }
  assert.equal(shown.length, 1);
  assert.match(shown[0], /^SoundFont \(SF2\) indisponible\.\n\nSoundFont introuvable: FluidR3_GM\.sf2\n\n/);
  assert.equal(p.win.document.getElementById('sfLoadStatus').textContent, 'FAILED');
  assert.equal(p.win.document.getElementById('midiPreviewBtn').disabled, true, 'Play waits for a SoundFont');
  assert.equal(p.st().ctx, null);
  p.page.close();
});

test('a stop fades the master gain, ends started nodes and keeps the position', async () => {
  const p = player();
  await p.win.previewTrack(0);
  await p.clock.advance(500);
  const gain = p.st().gain;
  const nodes = p.st().nodes.length;
  assert.ok(nodes > 0);
  p.win.stopMidiPreview();
  assert.deepEqual(gain.gain.last('linear').slice(1), [0, p.ctx.currentTime + 0.03]);
  assert.equal(p.st().nodes.length, 0);
  assert.equal(p.st().ctx, null);
  assert.ok(Number(p.win.document.getElementById('midiSeek').value) > 0.3, 'the position stays');
  const count = p.starts().length;
  await p.clock.advance(2000);
  assert.equal(p.starts().length, count, 'the ended run hands nothing over');
  p.page.close();
});

test("the mixer's live apply appears with the first run and reaches the latest run's track gain", async () => {
  const { applyLiveMix } = await import('../../src/playback/scheduler.js');
  const p = player();
  assert.equal(p.win.__midiMixerApplyLive, undefined, 'absent before the first run');
  applyLiveMix(p.win);
  await p.win.previewTrack(0);
  const first = p.st().mix.trackGains[0];
  p.win.__midiMixerState = { tracks: { 0: { mute: false, vol: 0.5 } } };
  p.win.__midiMixerApplyLive();
  assert.deepEqual(first.gain.last('linear'), ['linear', 0.5, p.ctx.currentTime + 0.015]);
  p.win.stopMidiPreview();
  await p.win.previewTrack(0);
  const second = p.st().mix.trackGains[0];
  assert.notEqual(second, first);
  const before = first.gain.events.length;
  p.win.__midiMixerState.tracks[0].mute = true;
  p.win.__midiMixerApplyLive();
  assert.deepEqual(second.gain.last('linear'), ['linear', 0, p.ctx.currentTime + 0.015]);
  assert.equal(first.gain.events.length, before, "the ended run's gain is left alone");
  p.page.close();
});

test("the next run lets an ended run's track gains and echo sends go, and the runs share one noise buffer", async () => {
  const p = player();
  // Nodes that feed the player's chain (master gain, echo send), which lives as long as the context.
  const feedingChain = () => {
    const chain = [p.st().gain, p.st()._fxSendBus];
    return p.ctx.nodes.filter((n) => !chain.includes(n) && n.outputs.some((o) => chain.includes(o)));
  };
  await p.win.previewTrack(0);
  const afterOne = feedingChain();
  p.win.stopMidiPreview();
  await p.win.previewTrack(0);
  const afterTwo = feedingChain();
  assert.equal(afterTwo.length, afterOne.length, 'one run feeds the chain at a time');
  assert.ok(afterOne.every((n) => !afterTwo.includes(n) || n === p.st()._fxNodes.wetM));
  const noise = new Set(
    p.ctx
      .ofKind('buffer')
      .map((n) => n.buffer)
      .filter(Boolean),
  );
  assert.ok(noise.size >= 1 && p.ctx.ofKind('buffer').length > 1, 'both runs played noise');
  assert.equal(noise.size, 1);
  p.page.close();
});

test("an ended run's record and mix are let go once the next run has started", async () => {
  const p = player();
  await p.win.previewTrack(0);
  const firstMix = new WeakRef(p.st().mix);
  p.win.stopMidiPreview();
  await p.win.previewTrack(0);
  const secondMix = new WeakRef(p.st().mix);
  assert.ok(await collected(firstMix), "the first run's mix is still held");
  assert.ok(!(await collected(secondMix)), "the latest run's mix stays for the mixer's live apply");
  p.page.close();
});

/** The player with a synthesizer whose quiet the test confirms (a busy worklet answers late). */
function quietPlayer() {
  const p = player({ notes: 'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 B5' });
  const acks = [];
  const quiet = [];
  bindAudioQuiet(p.win, (ctx, on) => {
    quiet.push({ on, state: ctx.state, time: ctx.currentTime, handed: p.starts().length });
    return new Promise((resolve) => acks.push(resolve));
  });
  const states = [];
  p.ctx.addEventListener('statechange', () => states.push([p.ctx.state, p.ctx.currentTime]));
  const click = () => p.win.document.getElementById('midiPreviewBtn').click();
  const ack = () => acks.splice(0).forEach((resolve) => resolve());
  const slider = () => Number(p.win.document.getElementById('midiSeek').value);
  return { ...p, quiet, states, click, ack, slider };
}

test('Pause ends the run at once and leaves the context running; Play goes on from the paused position', async () => {
  const p = quietPlayer();
  await p.win.previewTrack(0);
  await p.clock.advance(300);
  const gain = p.st().gain;
  p.click();
  const pausedAt = p.ctx.currentTime - 1.1;
  assert.ok(near(p.slider(), pausedAt), `paused at ${p.slider()}, the music at ${pausedAt}`);
  assert.equal(p.st().nodes.length, 0, 'the sounding notes end at once');
  assert.deepEqual(gain.gain.last('linear').slice(1), [0, p.ctx.currentTime + 0.03]);
  assert.equal(p.statuses.at(-1), 'Pause');
  assert.equal(p.win.document.getElementById('midiPreviewBtn').dataset.icon, 'play');
  const handed = p.starts().length;
  await p.clock.advance(3000);
  assert.deepEqual(p.states, [], 'the context is neither suspended nor resumed');
  assert.deepEqual(p.quiet, []);
  assert.equal(p.starts().length, handed, 'nothing handed over while paused');
  assert.ok(near(p.win.getCurrentPlayheadSec(), pausedAt), 'the playhead stays while the audio clock runs on');
  p.click();
  await p.clock.advance(0);
  const playAt = p.ctx.currentTime;
  assert.ok(near(p.st().offsetSec, pausedAt), `goes on from ${p.st().offsetSec}`);
  const next = p.starts().slice(handed);
  assert.ok(next.length > 0 && near(next[0], playAt + 0.1), `the next note at ${next[0]}, Play at ${playAt}`);
  assert.equal(p.statuses.at(-1), 'Lecture');
  await p.clock.advance(500);
  assert.ok(near(p.win.getCurrentPlayheadSec(), pausedAt + 0.4), `playhead ${p.win.getCurrentPlayheadSec()}`);
  p.page.close();
});

/** The value of a fake parameter at time `t`, from its value-set, linear-ramp and cancel calls in order. */
function valueAt(param, t, initial) {
  let timeline = [];
  for (const [kind, v, at] of param.events) {
    if (kind === 'cancel') timeline = timeline.filter((e) => e.at < at);
    else if (kind === 'set' || kind === 'linear') timeline.push({ kind, v, at });
  }
  timeline.sort((a, b) => a.at - b.at);
  let from = { v: initial, at: -Infinity };
  for (const e of timeline) {
    if (e.at <= t) from = e;
    else return e.kind === 'linear' ? from.v + ((e.v - from.v) * (t - from.at)) / (e.at - from.at) : from.v;
  }
  return from.v;
}

test("a Play soon after a Pause does not bring the last run's echo back; after a long pause the echo opens at once", async () => {
  const p = quietPlayer();
  await p.win.previewTrack(0);
  await p.clock.advance(300);
  const { wetM, fbM } = p.st()._fxNodes;
  const echo = (t) => [valueAt(wetM.gain, t, 0.24), valueAt(fbM.gain, t, 0.46)];
  assert.deepEqual(echo(p.ctx.currentTime), [0.24, 0.46], 'the echo returns into the master while a run plays');
  p.click();
  const pausedAt = p.ctx.currentTime;
  // The master fades out over 30 ms; what the echo's delay line (0.34 s) holds then must not come back.
  await p.clock.advance(100);
  p.click();
  await p.clock.advance(0);
  const startAt = p.st().startCtxTime;
  assert.ok(startAt < pausedAt + 0.37, `the next run starts at ${startAt}, within the echo's delay of the pause`);
  for (const t of [pausedAt + 0.03, startAt, pausedAt + 0.36]) {
    assert.deepEqual(echo(t), [0, 0], `no echo return nor feedback at ${t - pausedAt} s after the pause`);
  }
  assert.deepEqual(echo(pausedAt + 0.38), [0.24, 0.46], "the new run's echo, once the old one has left the line");
  p.click();
  await p.clock.advance(3000);
  p.click();
  await p.clock.advance(0);
  assert.deepEqual(echo(p.st().startCtxTime), [0.24, 0.46], 'after a long pause the echo is there from the start');
  p.page.close();
});

test('a Play soon after a Pause finds its context never suspended; a long pause lets the idle keeper suspend it', async () => {
  const p = quietPlayer();
  // The sound area's idle keeper: the player holds its context while it plays.
  const idle = bindAudioIdle(
    p.win,
    createAudioIdle({
      clock: p.clock,
      busy: (ctx) => p.st().ctx === ctx && !transportPaused(p.win),
      states: audioStates(p.win),
    }),
  );
  idle.watch(p.ctx);
  await p.win.previewTrack(0);
  await p.clock.advance(1000);
  p.click();
  assert.equal(p.st().isPaused, true);
  // Paused longer than the idle time of a context nobody uses, and played again.
  await p.clock.advance(IDLE_SUSPEND_MS * 2);
  p.ack();
  p.click();
  await p.clock.advance(300);
  assert.deepEqual(p.states, [], 'neither suspended nor resumed');
  assert.deepEqual(p.quiet, [], 'the synthesizer was never told to go quiet');
  assert.equal(p.st().isPaused, false);
  p.click();
  await p.clock.advance(PAUSED_IDLE_MS - 1);
  assert.deepEqual(p.quiet, [], 'still running just before the paused quiet time ends');
  await p.clock.advance(1);
  p.ack();
  // Suspended once the render thread has gone past the output taken off.
  await p.clock.advance(50);
  assert.equal(p.ctx.state, 'suspended');
  p.page.close();
});

test('a Play on a context that the idle suspend left stuck closes it and plays on from the pause on a new one', async () => {
  const p = quietPlayer();
  const fresh = new FakeAudioContext({ clock: p.clock });
  p.contexts.push(fresh);
  await p.win.previewTrack(0);
  await p.clock.advance(300);
  p.click();
  const pausedAt = p.slider();
  // Paused for a while: the sound area suspends the idle context.
  const asleep = suspendAudio(p.win, p.ctx);
  await p.clock.advance(5);
  p.ack();
  await p.clock.advance(50);
  await asleep;
  assert.equal(p.ctx.state, 'suspended');
  // The web view resumes the context without starting its output: its clock stands still.
  const calls = [];
  p.ctx.suspend = async () => calls.push('suspend');
  p.ctx.resume = async () => {
    calls.push('resume');
    const still = p.ctx.currentTime;
    Object.defineProperty(p.ctx, 'currentTime', { configurable: true, get: () => still, set: () => {} });
    p.ctx.state = 'running';
  };
  p.click();
  await p.clock.advance(CLOCK_STILL_MS + 100);
  p.ack();
  await p.clock.advance(300);
  assert.deepEqual(calls, ['resume'], 'the stuck context is not suspended or resumed again');
  assert.equal(p.ctx.state, 'closed');
  assert.equal(p.st().ctx, fresh);
  assert.equal(fresh.state, 'running');
  assert.ok(near(p.st().offsetSec, pausedAt), `starts from ${p.st().offsetSec}, paused at ${pausedAt}`);
  const lead = fresh.nodes.filter((n) => n.kind === 'oscillator' && n.type === 'triangle');
  assert.ok(lead.length > 0, 'the notes go to the new context');
  assert.equal(p.statuses.at(-1), 'Lecture');
  p.page.close();
});
test('a stuck context, once replaced, is kept by nothing of the player', async () => {
  const page = createPageWindow({ body: BAR });
  const { win, clock } = page;
  // The test itself holds the first context only here, and lets go of it once it is replaced.
  const held = { ctx: new FakeAudioContext({ clock }) };
  const fresh = new FakeAudioContext({ clock });
  Object.assign(win, { normalizeNoteKey, noteNameToMidi });
  givePreviewAudio(win, () => (held.ctx && held.ctx.state !== 'closed' ? held.ctx : fresh));
  installPlayback(win);
  bindAudioQuiet(win, () => Promise.resolve()); // a synthesizer that goes quiet at once
  win.document.getElementById('noteSequence').value = 'C4 D4 E4 F4 G4 A4 B4 C5';
  const click = () => win.document.getElementById('midiPreviewBtn').click();
  await win.previewTrack(0);
  await clock.advance(300);
  click();
  const asleep = suspendAudio(win, held.ctx);
  await clock.advance(50);
  await asleep;
  // Resumed without its output starting: its clock stands still, and the next Play replaces it.
  held.ctx.resume = async function resume() {
    const still = this.currentTime;
    Object.defineProperty(this, 'currentTime', { configurable: true, get: () => still, set: () => {} });
    this.state = 'running';
  };
  click();
  await clock.advance(CLOCK_STILL_MS + 400);
  assert.equal(win.midiPreviewState.ctx, fresh, 'the run plays on a new context');
  const old = new WeakRef(held.ctx);
  held.ctx = null;
  assert.ok(await collected(old), 'the replaced context (with its worklet and SoundFont) is still kept');
  page.close();
});
