import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from './support/fake_audio.mjs';
import { FakeClock, FakeSynth, downloadOf, flush, loadJoined, makeEngine } from './support/fake_synth.mjs';
import { mixerVelocity, noteTimerDelays, softenPianoVelocity } from '../../src/sound/sf_notes.js';
import { SYNTH_SETTINGS } from '../../src/sound/sf_records.js';
import { collectGarbage } from '../support/gc.mjs';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

function setup(over) {
  const ctx = new FakeAudioContext();
  const clock = new FakeClock(ctx);
  const dest = ctx.createGain();
  return { ctx, clock, dest, ...makeEngine(ctx, clock, over) };
}

test('note timer delays: note-off never earlier than 8 ms after note-on', async (t) => {
  for (const [name, now, t0, t1, on, off] of [
    ['ordinary note', 1, 1.1, 1.6, 100, 600],
    ['end before start + 8 ms', 1, 1.1, 1.105, 100, 108],
    ['end before start', 1, 1.1, 0.5, 100, 108],
    ['start and end in the past', 2, 1, 1.5, 0, 8],
  ]) {
    await t.test(name, () => {
      const d = noteTimerDelays(now, t0, t1);
      assert.ok(Math.abs(d.on - on) < 1e-6 && Math.abs(d.off - off) < 1e-6, JSON.stringify(d));
    });
  }
});

test('live mixer and piano velocity arithmetic', async (t) => {
  for (const [name, mixer, idx, vel, expected] of [
    ['no mixer record', null, 2, 100, { vel: 100, volume: null }],
    ['no track index', { tracks: { 2: { vol: 0.5 } } }, null, 100, { vel: 100, volume: null }],
    ['unknown track plays at full volume', { tracks: {} }, 3, 100, { vel: 100, volume: 127 }],
    ['half volume', { tracks: { 3: { vol: 0.5 } } }, 3, 100, { vel: 50, volume: 64 }],
    ['half volume keeps at least 1', { tracks: { 3: { vol: 0.5 } } }, 3, 1, { vel: 1, volume: 64 }],
    ['volume above 1 is clamped', { tracks: { 3: { vol: 3 } } }, 3, 90, { vel: 90, volume: 127 }],
    ['muted track', { tracks: { 3: { mute: true, vol: 1 } } }, 3, 100, null],
    ['volume 0', { tracks: { 3: { vol: 0 } } }, 3, 100, null],
  ]) {
    await t.test(name, () => assert.deepEqual(mixerVelocity(mixer, idx, vel), expected));
  }
  await t.test('piano softening', () => {
    assert.equal(softenPianoVelocity(127), 127);
    assert.equal(softenPianoVelocity(64), 60);
    assert.equal(softenPianoVelocity(1), 1);
  });
});

test('ensure', async (t) => {
  await t.test('fails clearly without library, context or SoundFont', async () => {
    const a = setup({ library: { available: () => false } });
    await assert.rejects(a.engine.ensure(a.ctx, a.dest), /JSSynth not available/);
    const b = setup();
    await assert.rejects(b.engine.ensure(null, b.dest), /Audio context not ready/);
    const c = setup({
      soundFont: {
        url: async () => 'x.sf2',
        fetchPieces: async (u) => {
          throw new Error(`SoundFont introuvable: ${u}`);
        },
      },
    });
    await assert.rejects(c.engine.ensure(c.ctx, c.dest), /SoundFont introuvable: x\.sf2/);
  });
  await t.test('loads the SoundFont once, sets programs, gain and pitch-bend range', async () => {
    const s = setup();
    await Promise.all([s.engine.ensure(s.ctx, s.dest), s.engine.ensure(s.ctx, s.dest)]);
    await s.engine.ensure(s.ctx, s.dest);
    assert.equal(s.synths.length, 1);
    assert.equal(s.synths[0].loaded.length, 1, 'one load for overlapping ensures');
    assert.deepEqual(
      s.synths[0]
        .of('midiProgramChange')
        .map((c) => c.slice(1))
        .slice(0, 2),
      [
        [0, 65],
        [15, 65],
      ],
    );
    assert.deepEqual(s.synths[0].of('setGain')[0], ['setGain', 3.5]);
    assert.equal(s.synths[0].of('midiPitchWheelSensitivity').length, 2, 'range sent once per lead channel');
    assert.equal(s.engine.state.loadedPath, 'assets/soundfonts/FluidR3_GM.sf2');
    assert.equal(s.engine.state.sfontId, 1);
  });
  await t.test('tenor changes the program of both lead channels at the next ensure', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    s.env.kind = 'tenor';
    s.synths[0].clear();
    await s.engine.ensure(s.ctx, s.dest);
    assert.deepEqual(
      s.synths[0].of('midiProgramChange').map((c) => c.slice(1)),
      [
        [0, 66],
        [15, 66],
      ],
    );
  });
  await t.test('a new context closes the old synthesizer and loads again', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    const { port } = s.synths[0].node;
    const ctx2 = new FakeAudioContext();
    await s.engine.ensure(ctx2, ctx2.createGain());
    assert.equal(s.synths.length, 2);
    assert.ok(s.synths[0].closed);
    assert.ok(port.closed, 'its worklet port is closed: nothing keeps the old context alive');
    assert.equal(s.synths[1].loaded.length, 1);
    assert.equal(s.engine.state.playGen, 1, 'the change stops playback');
  });
  await t.test('the old context is let go, though the library keeps every synthesizer it made', async () => {
    // The library lists each synthesizer for good (here `synths`); the clock knows no context.
    const clock = new FakeClock(null);
    let ctx = new FakeAudioContext();
    const { engine, synths } = makeEngine(ctx, clock);
    await engine.ensure(ctx, ctx.createGain());
    const old = new WeakRef(ctx);
    ctx = new FakeAudioContext();
    await engine.ensure(ctx, ctx.createGain());
    await collectGarbage();
    assert.equal(synths.length, 2);
    assert.equal(old.deref(), undefined, 'the closed synthesizer keeps its node, and with it the old context');
  });
});

test('output chain follows the destination', async () => {
  const s = setup();
  await s.engine.ensure(s.ctx, s.dest);
  const fx = s.engine.state.fx;
  await s.engine.ensure(s.ctx, s.dest);
  assert.equal(s.engine.state.fx, fx, 'same destination keeps the chain');
  const other = s.ctx.createGain();
  await s.engine.ensure(s.ctx, other);
  assert.notEqual(s.engine.state.fx, fx);
  assert.deepEqual(s.synths[0].node.outputs, [s.engine.state.fx.input], 'heard only through the new chain');
  assert.ok(fx.input.disconnected && fx.dry.disconnected, 'old nodes disconnected');
  assert.ok(fx.growlNoiseSrc.stoppedAt !== undefined && fx.growlLfo.stoppedAt !== undefined, 'old sources stopped');
});

test('scheduled notes', async (t) => {
  await t.test('note-on and note-off at their audio times on a background channel', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    const synth = s.synths[0];
    synth.clear();
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.1, 0.5, 60, 100, 3, null, null);
    await s.clock.advance(99);
    assert.equal(synth.of('midiNoteOn').length, 0);
    await s.clock.advance(1);
    assert.deepEqual(synth.of('midiNoteOn'), [['midiNoteOn', 3, 60, 100]]);
    assert.equal(synth.of('midiControl', 3).length, 0, 'background channels get no expression');
    await s.clock.advance(400);
    assert.deepEqual(synth.of('midiNoteOff'), [['midiNoteOff', 3, 60]]);
  });
  await t.test('a note ending before it starts still gets its note-off 8 ms later', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.05, 0.01, 60, 100, 3, null, null);
    await s.clock.advance(57);
    assert.equal(s.synths[0].of('midiNoteOff').length, 0);
    await s.clock.advance(1);
    assert.equal(s.synths[0].of('midiNoteOff').length, 1);
  });
  await t.test('mixer: muted track sends nothing, half volume halves velocity', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    s.env.mixer = { tracks: { 1: { mute: true }, 2: { vol: 0.5 } } };
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.01, 0.2, 60, 100, 4, 1, null);
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.01, 0.2, 62, 100, 5, 2, null);
    s.env.piano = { 2: true };
    await s.clock.advance(300);
    assert.deepEqual(s.synths[0].of('midiNoteOn'), [['midiNoteOn', 5, 62, softenPianoVelocity(50)]]);
    assert.deepEqual(
      s.synths[0].of('midiControl', 5).map((c) => c.slice(2)),
      [
        [7, 64],
        [11, 64],
      ],
    );
  });
  await t.test('lead note on channel 0 gets body profile, options and motion', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    const synth = s.synths[0];
    synth.clear();
    const opts = {
      ccOn: [[68, 127], [1]],
      ccSchedule: [{ t: 0.3, cc: 1, val: 200 }],
      pbOn: [7000],
      pbSchedule: [{ t: 0.4, val: 8192 }],
      preOffSameKey: true,
      saxPhase: 'attack',
    };
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.1, 1.5, 64, 92, 0, null, opts);
    await s.clock.advance(100);
    const first = synth.calls.map((c) => c[0]);
    assert.ok(first.indexOf('midiNoteOff') < first.indexOf('midiNoteOn'), 'pre-off before the note-on');
    assert.deepEqual(synth.of('midiPitchBend', 0)[0], ['midiPitchBend', 0, 7000]);
    await s.clock.advance(200);
    assert.ok(
      synth.of('midiControl', 0).some((c) => c[2] === 1 && c[3] === 127),
      'scheduled value clamped',
    );
    await s.clock.advance(1500);
    assert.deepEqual(synth.calls.at(-1), ['midiPitchBend', 0, 8192], 'note-off centres the bend');
  });
  await t.test('stop: nothing scheduled before it sounds afterwards', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    const synth = s.synths[0];
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.05, 1.5, 64, 100, 0, null, {
      pbSchedule: [{ t: 0.9, val: 9000 }],
      ccSchedule: [{ t: 1.0, cc: 1, val: 40 }],
    });
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.8, 1.2, 67, 100, 0, null, null);
    await s.clock.advance(500);
    s.engine.stopAll();
    const after = synth.calls.length;
    await s.clock.advance(3000);
    assert.equal(synth.calls.length, after, 'no call after the stop');
    assert.deepEqual(
      synth.calls.slice(-6).map((c) => c.join(' ')),
      [
        'midiControl 0 1 0',
        'midiControl 0 64 0',
        'midiPitchBend 0 8192',
        'midiPitchBend 15 8192',
        'midiAllNotesOff',
        'midiAllSoundsOff',
      ],
    );
    assert.deepEqual(s.env.echo, ['sfStopAll']);
    assert.equal(s.engine.state.timeouts.length, 0);
  });
  await t.test('notes send the settings again only when the saxophone or destination changed', async () => {
    const s = setup();
    await s.engine.ensure(s.ctx, s.dest);
    const synth = s.synths[0];
    synth.clear();
    const settings = () => synth.calls.filter((c) => c[0] === 'setGain' || c[0] === 'midiProgramChange');
    for (let i = 0; i < 20; i += 1) {
      s.engine.scheduleNoteCh(s.ctx, s.dest, 0.05 * i, 0.05 * i + 0.04, 60, 100, 3, null, null);
    }
    await s.clock.advance(1100);
    assert.equal(synth.of('midiNoteOff').length, 20);
    assert.deepEqual(settings(), [], 'twenty notes, no settings sent again');
    s.env.kind = 'tenor';
    s.engine.scheduleNoteCh(s.ctx, s.dest, 1.2, 1.3, 60, 100, 3, null, null);
    await s.clock.advance(300);
    assert.deepEqual(
      synth.of('midiProgramChange').map((c) => c.slice(1)),
      [
        [0, 66],
        [15, 66],
      ],
      'a new saxophone reaches the lead channels at the next note',
    );
    const other = s.ctx.createGain();
    s.engine.scheduleNoteCh(s.ctx, other, 1.5, 1.6, 60, 100, 3, null, null);
    await s.clock.advance(300);
    assert.deepEqual(s.synths[0].node.outputs, [s.engine.state.fx.input]);
    assert.equal(s.engine.state.fx.destNode, other, 'a note for another destination moves the output chain');
  });
  await t.test('a note waiting for a slow load still ends', async () => {
    let release;
    const gate = new Promise((r) => {
      release = r;
    });
    const s = setup({
      soundFont: {
        url: async () => 'sf',
        fetchPieces: async () => {
          await gate;
          return downloadOf(new ArrayBuffer(4));
        },
      },
    });
    s.engine.scheduleNoteCh(s.ctx, s.dest, 0.01, 0.05, 60, 100, 3, null, null);
    await s.clock.advance(100);
    release();
    await flush();
    await flush();
    const ops = s.synths[0].calls.map((c) => c[0]).filter((op) => op.startsWith('midiNote'));
    assert.deepEqual(ops, ['midiNoteOn', 'midiNoteOff']);
  });
});

test('preview and playback share one synthesizer and one loaded SoundFont; the preview has a channel of its own', async () => {
  const s = setup();
  await s.engine.previewEnsure(s.ctx, s.dest);
  await s.engine.previewEnsure(s.ctx, s.dest);
  await s.engine.ensure(s.ctx, s.dest);
  assert.equal(s.synths.length, 1, 'one synthesizer');
  const synth = s.synths[0];
  assert.equal(synth.loaded.length, 1, 'the SoundFont loaded once');
  assert.equal(s.engine.preview.synth, synth);
  assert.deepEqual(
    synth.of('midiProgramChange', 15).at(-1),
    ['midiProgramChange', 15, 65],
    'the preview channel has the saxophone',
  );
  synth.clear();
  s.engine.resetPreviewControllers();
  assert.deepEqual(
    synth.calls.map((c) => c.slice(1).join(':')),
    ['15:1:0', '15:64:0', '15:11:110', '15:2:40', '15:74:62', '15:8192'],
  );
  s.engine.dispose();
  assert.ok(synth.closed);
});

test("the synthesizer's node is off the graph from its confirmed quiet until it renders again", async () => {
  // A synthesizer with the batch runner: each quiet request waits until the test lets the worklet answer it.
  const answers = [];
  const s = setup({
    library: {
      available: () => true,
      create: async (c) => {
        const synth = new FakeSynth(c);
        synth.callFunction = (name, param) =>
          new Promise((resolve) => answers.push({ quiet: param?.quiet, answer: resolve }));
        return { synth, node: synth.node, batch: true };
      },
      loadSoundFont: loadJoined,
    },
  });
  await s.engine.previewEnsure(s.ctx, s.dest);
  const { node, fx } = s.engine.state;
  // What reaches the output: the synthesizer through its chain, and the chain's growl noise, which always runs.
  const outputs = () => [node.outputs, fx.growlNoiseGain.outputs];
  const heard = [[fx.input], [fx.destNode]];
  assert.deepEqual(outputs(), heard);
  const answer = async () => {
    answers.shift().answer();
    await flush();
  };

  const quiet = s.engine.quiet(s.ctx, true);
  assert.deepEqual(outputs(), heard, 'heard until the worklet confirms its quiet');
  await answer();
  await quiet;
  assert.deepEqual(outputs(), [[], []], 'off once quiet');
  s.engine.quiet(s.ctx, false);
  assert.deepEqual(outputs(), heard, 'back where they were before the synthesizer renders again');
  assert.deepEqual(
    answers.map((a) => a.quiet),
    [false],
  );
  await answer();

  // A quiet left before the worklet confirmed it: the late answer leaves the node where it is.
  s.engine.quiet(s.ctx, true);
  s.engine.quiet(s.ctx, false);
  await answer();
  await answer();
  assert.deepEqual(outputs(), heard, 'a running context keeps its synthesizer');
});

test("the synthesizer's reverb and chorus settings are the library's own names, each within its range", () => {
  // The library declares its settings, with their ranges, in its type declarations: "(double [0.29-5] / default …)".
  const declared = readFileSync(
    fileURLToPath(new URL('../../../node_modules/js-synthesizer/dist/lib/SynthesizerSettings.d.ts', import.meta.url)),
    'utf8',
  );
  const ranges = new Map();
  for (const m of declared.matchAll(/\[(-?[\d.]+)\s*-\s*(-?[\d.]+)\][^*]*\*\/\s*(\w+)\?:/g)) {
    ranges.set(m[3], [Number(m[1]), Number(m[2])]);
  }
  const names = new Set([...declared.matchAll(/^\s*(\w+)\?:/gm)].map((m) => m[1]));
  for (const [name, value] of Object.entries(SYNTH_SETTINGS)) {
    assert.ok(names.has(name), `${name} is a setting of the library`);
    const range = ranges.get(name);
    if (range) assert.ok(value >= range[0] && value <= range[1], `${name} ${value} outside ${range}`);
  }
  assert.ok(ranges.has('chorusSpeed') && ranges.has('reverbLevel'), 'the ranges are read from the declarations');
});
