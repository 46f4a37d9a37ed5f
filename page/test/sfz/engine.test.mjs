// The sample engine over a fake audio context: which notes it takes, their level, rate, end and envelope, the decode
// queue, the mixer, and a change of audio context.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FakeAudioContext } from '../support/fake_audio_context.mjs';
import { FakeClock } from '../support/clock.mjs';
import { createSfzState } from '../../src/sfz/state.js';
import { createSfzEngine } from '../../src/sfz/engine.js';
import { effectiveEnd, kindFor, noteLevel, playbackRate, shouldUse } from '../../src/sfz/note_math.js';
import { dbToGain } from '../../src/sfz/opcodes.js';

/** A fake context whose decoder answers a buffer for any bytes, after the test lets it. */
class DecodingContext extends FakeAudioContext {
  decoded = [];
  decodeAudioData(bytes) {
    this.decoded.push(bytes);
    return Promise.resolve({ duration: 1, bytes });
  }
}

const PROGRAMS = {
  'bass.sfz': '<region> sample=b.wav lokey=0 hikey=127 pitch_keycenter=40',
  'kit.sfz': '<region> sample=k.wav lokey=30 hikey=50 volume=12',
  'sax.sfz': '<region> sample=s.wav pitch_keycenter=60',
};
const plans = {
  viewer: { idx: 0, name: 'Lead', isViewer: true, isDrums: false, mainProg: 65 },
  bass: { idx: 1, name: 'Bass', isViewer: false, isDrums: false, mainProg: 33 },
  drums: { idx: 2, name: 'Drums', isViewer: false, isDrums: true, mainProg: 0 },
};

function setup({ mixer = null } = {}) {
  const clock = new FakeClock();
  const state = createSfzState();
  const source = { kind: 'filelist' };
  for (const [kind, prog, mode] of [
    ['sax', 'sax.sfz', 'reedmoor'],
    ['bass', 'bass.sfz', 'lowbraid'],
    ['drums', 'kit.sfz', 'drumkit'],
  ]) {
    state.cfg[kind] = { mode, prog };
    state.dirs[kind] = source;
  }
  const reads = [];
  const warmups = [];
  const engine = createSfzEngine({
    state,
    clock,
    readText: async (_s, rel) => PROGRAMS[rel] ?? null,
    readBytes: async (_s, rel) => {
      reads.push(rel);
      return new ArrayBuffer(8);
    },
    hasPermission: async () => true,
    mixer: () => mixer,
    sendBus: () => null,
    warmup: (kind) => warmups.push(kind),
  });
  return { clock, state, engine, reads, warmups };
}

/** Loads the patches and decodes the samples a first round of notes asks for. */
async function ready(s, ctx, notes) {
  for (const kind of ['sax', 'bass', 'drums']) await s.engine.loadPatch(kind);
  for (const [plan, note] of notes) {
    s.engine.schedule(ctx, ctx.destination, 0, 0.5, note, 100, plans[plan], 0, null, null);
  }
  await s.clock.advance(10);
}

test('note arithmetic', async (t) => {
  await t.test('drums at +12 dB and velocity 127 clamp at 2.2', () => {
    assert.ok(Math.abs(dbToGain(12) * 1.15 - 4.58) < 0.01);
    assert.equal(noteLevel({ vel: 127, regionGain: dbToGain(12), mixer: 1, kind: 'drums' }), 2.2);
    assert.ok(Math.abs(noteLevel({ vel: 127, regionGain: 1, mixer: 0.5, kind: 'bass' }) - 0.525) < 1e-9);
  });
  await t.test('playback rates', () => {
    const region = { keycenter: 40, tuneCents: 0 };
    for (const [kind, note, rate] of [
      ['bass', 52, 2],
      ['bass', 76, 4],
      ['bass', 28, 0.5],
      ['bass', 0, 0.25],
      ['drums', 76, 1],
    ]) {
      assert.equal(playbackRate(kind, note, region), rate, `${kind} ${note}`);
    }
    assert.ok(Math.abs(playbackRate('sax', 40, { keycenter: 40, tuneCents: 1200 }) - 2) < 1e-12);
  });
  await t.test('a lead note overlaps a next note that starts within 100 ms', () => {
    for (const [gap, end] of [
      [0.03, 1.05],
      [0.05, 1.06],
      [0.0999, 1.06],
      [0.1, 1],
      [0.5, 1],
      [-0.01, 1],
    ]) {
      assert.ok(Math.abs(effectiveEnd('sax', 1, 1 + gap) - end) < 1e-9, `gap ${gap}`);
    }
    assert.equal(effectiveEnd('bass', 1, 1.03), 1);
    assert.equal(effectiveEnd('sax', 1, undefined), 1);
  });
  await t.test('which voice a track goes to, and whether the player offers it', () => {
    const cfg = {
      sax: { mode: 'reedmoor' },
      bass: { mode: 'lowbraid' },
      drums: { mode: 'default' },
      chords: { mode: 'default' },
      piano: { mode: 'keys' },
    };
    const rows = [
      [{ isViewer: true, isDrums: true }, 9, 'sax', true],
      [{ isDrums: true }, 3, 'drums', false],
      [{ name: 'x' }, 9, 'drums', false],
      [{ name: 'Basse' }, 1, 'bass', true],
      [{ name: 'x', mainProg: 35 }, 1, 'bass', true],
      [{ name: 'Chords' }, 1, 'chords', true],
      [{ name: 'x', mainProg: 26 }, 1, 'chords', false],
      [{ name: 'Piano' }, 1, 'piano', true],
      [{ name: 'x', mainProg: 'two' }, 1, 'piano', true],
      [{ name: 'Strings', mainProg: 48 }, 1, null, false],
    ];
    for (const [plan, ch, kind, offered] of rows) {
      assert.equal(kindFor(plan, ch), kind, JSON.stringify(plan));
      assert.equal(shouldUse(cfg, plan, ch), offered, JSON.stringify(plan));
    }
    assert.equal(shouldUse(null, {}, 0), false);
  });
});

test('the first note on a sample sounds through the SoundFont, later ones through the sample', async () => {
  const s = setup();
  const ctx = new DecodingContext();
  assert.equal(
    s.engine.schedule(ctx, ctx.destination, 0, 1, 52, 100, plans.bass, 1, null, null),
    false,
    'no patch yet',
  );
  assert.deepEqual(s.warmups, ['bass']);
  await s.engine.loadPatch('bass');
  assert.equal(
    s.engine.schedule(ctx, ctx.destination, 0, 1, 52, 100, plans.bass, 1, null, null),
    false,
    'sample not decoded',
  );
  assert.equal(s.engine.schedule(ctx, ctx.destination, 0, 1, 53, 100, plans.bass, 1, null, null), false);
  await s.clock.advance(10);
  assert.deepEqual(s.reads, ['b.wav'], 'one read for two notes on one sample');
  assert.equal(s.engine.schedule(ctx, ctx.destination, 2, 3, 52, 127, plans.bass, 1, null, null), true);
  const [src] = ctx.ofKind('buffer');
  assert.deepEqual(src.playbackRate.events, [['set', 2, 2]]);
  assert.equal(src.startedAt, 2);
  assert.ok(Math.abs(src.stoppedAt - (3 + 0.07 + 0.03)) < 1e-9);
  const env = ctx.ofKind('gain').find((g) => g.outputs.includes(ctx.destination));
  assert.deepEqual(env.gain.events, [
    ['set', 0, 2],
    ['linear', 1.05, 2.004],
    ['set', 1.05, 3],
    ['linear', 0, 3.07],
  ]);
});

test('samples decode one at a time, each after a zero-delay timer', async () => {
  const s = setup();
  const ctx = new DecodingContext();
  await ready(s, ctx, []);
  let release;
  ctx.decodeAudioData = () =>
    new Promise((resolve) => {
      release = resolve;
    });
  s.engine.schedule(ctx, ctx.destination, 0, 1, 40, 100, plans.bass, 1, null, null);
  s.engine.schedule(ctx, ctx.destination, 0, 1, 36, 100, plans.drums, 9, null, null);
  await s.clock.advance(0);
  assert.equal(s.state.decodeInFlight, 1);
  assert.equal(s.state.decodeQ.length, 1);
  release({ duration: 1 });
  await s.clock.advance(0);
  assert.equal(s.state.decodeQ.length, 0, 'the next decode started');
  release(null);
  await s.clock.advance(0);
  assert.equal(s.state.decodeInFlight, 0);
  assert.deepEqual([...s.state.buffers.bass.keys()], ['b.wav']);
  assert.deepEqual([...s.state.buffers.drums.keys()], [], 'a failed decode leaves nothing');
  assert.deepEqual([...s.state.prefetch.drums.keys()], [], 'and is tried again by a later note');
});

test('the mixer: a muted track is handled and silent, a track at 0.5 plays at half level', async () => {
  const mixer = { tracks: { 1: { mute: true, vol: 1 }, 2: { mute: false, vol: 0.5 } } };
  const s = setup({ mixer });
  const ctx = new DecodingContext();
  await ready(s, ctx, [
    ['bass', 40],
    ['drums', 36],
  ]);
  const before = ctx.nodes.length;
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 2, 40, 127, plans.bass, 1, null, null), true);
  assert.equal(ctx.nodes.length, before, 'nothing scheduled for a muted track');
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 2, 36, 64, plans.drums, 9, null, null), true);
  const env = ctx.ofKind('gain').find((g) => g.outputs.includes(ctx.destination));
  assert.ok(Math.abs(env.gain.last('set')[1] - (64 / 127) * 3.981 * 0.5 * 1.15) < 1e-3, 'half of the unmuted level');
});

test('a new audio context drops the decoded samples; the SoundFont plays until they are decoded again', async () => {
  const s = setup();
  const first = new DecodingContext();
  await ready(s, first, [['viewer', 60]]);
  assert.equal(s.engine.schedule(first, first.destination, 1, 2, 60, 100, plans.viewer, 0, null, null), true);
  const second = new DecodingContext();
  assert.equal(s.engine.schedule(second, second.destination, 1, 2, 60, 100, plans.viewer, 0, null, null), false);
  assert.ok(s.state.patches.sax, 'the patch stays');
  await s.clock.advance(10);
  assert.equal(second.decoded.length, 1, 'decoded by the new context');
  assert.equal(s.engine.schedule(second, second.destination, 1, 2, 60, 100, plans.viewer, 0, null, null), true);
});

test('a voice on the SoundFont, without source or with a changed program declines', async () => {
  const s = setup();
  const ctx = new DecodingContext();
  await ready(s, ctx, [['bass', 40]]);
  s.state.cfg.bass.mode = 'default';
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 2, 40, 100, plans.bass, 1, null, null), false);
  s.state.cfg.bass = { mode: 'lowbraid', prog: 'other.sfz' };
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 2, 40, 100, plans.bass, 1, null, null), false);
  assert.deepEqual(s.warmups, ['bass'], 'a patch of another program starts a warm-up');
  assert.equal(await s.engine.loadPatch('bass'), null, 'a program without regions keeps the previous patch');
  assert.equal(s.state.patches.bass.prog, 'bass.sfz');
  s.state.dirs.drums = null;
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 2, 36, 100, plans.drums, 9, null, null), false);
  assert.equal(s.engine.schedule(null, null, 1, 2, 36, 100, plans.drums, 9, null, null), false);
});

test('the end of a run: a note handed over ahead never starts, a sounding one fades, their nodes serve later notes', async () => {
  const s = setup();
  const ctx = new DecodingContext();
  await ready(s, ctx, [
    ['viewer', 60],
    ['bass', 40],
  ]);
  const envs = () => ctx.ofKind('gain').filter((g) => g.outputs.includes(ctx.destination));
  ctx.currentTime = 0.1;
  assert.equal(s.engine.schedule(ctx, ctx.destination, 0.2, 0.4, 40, 100, plans.bass, 1, null, null), true);
  assert.equal(s.engine.schedule(ctx, ctx.destination, 1, 3, 60, 100, plans.viewer, 0, null, null), true);
  assert.equal(s.engine.schedule(ctx, ctx.destination, 2.3, 2.8, 40, 100, plans.bass, 1, null, null), true);
  const [ended, sounding, ahead] = ctx.ofKind('buffer');
  const [endedEnv, soundingEnv, aheadEnv] = envs();
  ctx.currentTime = 0.6;
  ctx.end(ended);
  const endedEvents = endedEnv.gain.events.length;

  ctx.currentTime = 2;
  s.engine.stopAll();
  assert.ok(ahead.stoppedAt <= ahead.startedAt, `ahead: starts at ${ahead.startedAt}, stops at ${ahead.stoppedAt}`);
  assert.deepEqual(aheadEnv.gain.events.slice(-2), [
    ['cancel', null, 2],
    ['set', 0, 2],
  ]);
  // The lead's chain hears silence once the envelope has shut and rings out before the source ends and it is let go.
  assert.ok(Math.abs(sounding.stoppedAt - 2.06) < 1e-9, `sounding: stops at ${sounding.stoppedAt}`);
  assert.deepEqual(sounding.outputs[0].gain.events.slice(-2), [
    ['cancel', null, 2.03],
    ['set', 0, 2.03],
  ]);
  assert.deepEqual(soundingEnv.gain.events.at(-3), ['cancel', null, 2]);
  assert.equal(soundingEnv.gain.events.at(-2)[2], 2, 'held where it is');
  assert.deepEqual(soundingEnv.gain.events.at(-1), ['linear', 0, 2.03]);
  assert.equal(endedEnv.gain.events.length, endedEvents, 'an ended note is left alone');

  ctx.end(ahead);
  const made = ctx.nodes.length;
  ctx.currentTime = 3;
  assert.equal(s.engine.schedule(ctx, ctx.destination, 3.1, 3.5, 41, 100, plans.bass, 1, null, null), true);
  assert.equal(ctx.nodes.length, made + 1, 'only a source is made');
  const next = ctx.ofKind('buffer').at(-1);
  const nextEnv = envs().find((g) => g.gain.events.at(-1)?.[2] > 3);
  assert.ok(nextEnv === aheadEnv || nextEnv === endedEnv, 'on the envelope of an ended note');
  s.engine.stopAll();
  assert.equal(next.stoppedAt, 3, 'the next run stops its own notes');
  assert.ok(Math.abs(sounding.stoppedAt - 2.06) < 1e-9, 'a stopped note is stopped once');
});
