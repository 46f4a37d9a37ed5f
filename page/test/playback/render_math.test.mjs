import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  allocChannels,
  backgroundProgram,
  baseVelocity,
  leadEnd,
  leadVibratoOpts,
  noteVelocity,
  sendsForPlan,
  viewerJitter,
  viewerPitch,
} from '../../src/playback/render_math.js';

const plan = (over) => ({ idx: 0, name: '', isViewer: false, isDrums: false, isPiano: false, mainProg: 0, ...over });

test('SoundFont channels: viewer 0, drums 9, the others from the pool, which starts again after 13', () => {
  const plans = [
    plan({ idx: 0, isViewer: true }),
    plan({ idx: 1, isDrums: true }),
    ...Array.from({ length: 14 }, (_, i) => plan({ idx: i + 2 })),
    plan({ idx: 16, isDrums: true }),
  ];
  const ch = allocChannels(plans);
  assert.equal(ch.get(0), 0);
  assert.equal(ch.get(1), 9);
  assert.equal(ch.get(16), 9);
  assert.deepEqual(
    [2, 3, 9, 10, 14, 15].map((i) => ch.get(i)),
    [1, 2, 8, 10, 14, 1],
  );
  assert.ok(![...ch.values()].includes(15), 'the preview channel stays free');
});

test('effect sends by role, first matching row', () => {
  const cases = [
    [plan({ isViewer: true }), 'viewer', 114, 18],
    [plan({ isDrums: true, name: 'Piano' }), 'drums', 0, 0],
    [plan({ name: 'Grand Piano' }), 'piano', 44, 4],
    [plan({ name: 'Piste 3', mainProg: 5 }), 'piano', 44, 4],
    [plan({ name: 'Fretless', mainProg: 35 }), 'bass', 4, 0],
    [plan({ name: 'Pad', mainProg: 89 }), 'strings_pad', 52, 8],
    [plan({ name: 'Comp organ', mainProg: 17 }), 'organ', 38, 6],
    [plan({ name: 'Chords', mainProg: 5 }), 'epiano', 30, 6],
    [plan({ name: 'Rhythm gtr', mainProg: 27 }), 'guitar', 18, 4],
    [plan({ name: 'Brass', mainProg: 61 }), 'chords', 24, 4],
    [plan({ name: 'Lead', mainProg: 80 }), 'other', 16, 3],
  ];
  for (const [p, role, cc91, cc93] of cases) assert.deepEqual(sendsForPlan(p), { role, cc91, cc93 }, p.name || role);
  assert.deepEqual([65, 66, 64, undefined].map(backgroundProgram), [0, 0, 64, 0]);
});

test('velocities: the slider scales, the viewer is shaped and gets a fixed jitter', () => {
  assert.equal(baseVelocity(100), 127);
  assert.equal(baseVelocity(50), 64);
  assert.equal(baseVelocity(0), 1);
  assert.equal(baseVelocity(null), 90);
  assert.equal(noteVelocity({ vel: undefined, base: 100, viewer: false, tick: 0, note: 60 }), 100);
  assert.equal(noteVelocity({ vel: 64, base: 127, viewer: false, tick: 0, note: 60 }), 64);
  const v = noteVelocity({ vel: 127, base: 127, viewer: true, tick: 480, note: 60 });
  assert.ok(v >= 125 && v <= 127);
  assert.equal(
    v,
    noteVelocity({ vel: 127, base: 127, viewer: true, tick: 480, note: 60 }),
    'the same on every playback',
  );
  const seen = new Set();
  for (let t = 0; t < 200; t++) seen.add(viewerJitter(t * 37, 60 + (t % 12)));
  assert.deepEqual([...seen].sort(), [-1, -2, 0, 1, 2].sort());
  assert.equal(viewerPitch({ mappedMidi: 70, note: 60, written: true, transpose: 3 }), 73);
  assert.equal(viewerPitch({ note: 126, written: true, transpose: 3 }), 127);
  assert.equal(viewerPitch({ note: 60, written: false, transpose: 3 }), 60);
});

test('the lead note ends before the next one and bridges small gaps', () => {
  const cases = [
    { name: 'stretched over a 50 ms gap', args: { t0: 0, t1: 0.1, nextT0: 0.15 }, want: 0.142 },
    { name: 'next starts at its end', args: { t0: 0, t1: 0.015, nextT0: 0.015 }, want: 0.007 },
    { name: 'next within 8 ms of its start', args: { t0: 0, t1: 0.05, nextT0: 0.005 }, want: 0.006 },
    { name: 'last note: release tail', args: { t0: 0, t1: 1, nextT0: null }, want: 1.18 },
    { name: 'short last note', args: { t0: 0, t1: 0.2, nextT0: null }, want: 0.2 + 0.035 + 0.036 },
  ];
  for (const { name, args, want } of cases) {
    assert.ok(Math.abs(leadEnd(args) - want) < 1e-9, `${name}: ${leadEnd(args)}`);
  }
});

test('the lead vibrato by modulation wheel', () => {
  const plain = leadVibratoOpts({ vib: null, t0: 0, t1Eff: 0.3 });
  assert.deepEqual(plain, {
    preOffSameKey: true,
    ccOn: [
      [68, 127],
      [1, 0],
      [2, 38],
      [74, 62],
    ],
  });
  const long = leadVibratoOpts({ vib: null, t0: 0, t1Eff: 1 });
  assert.deepEqual(long.ccSchedule, [
    { t: 0.78, cc: 1, val: 40 },
    { t: 1.02, cc: 1, val: 10 },
  ]);
  const vib = leadVibratoOpts({ vib: { on: true, tailMs: 1000, depthCents: 50 }, t0: 0, t1Eff: 0.5 });
  assert.deepEqual(vib.ccOn[1], [1, 14]);
  assert.deepEqual(vib.ccSchedule, [
    { t: 0.06, cc: 1, val: 61 },
    { t: 0.52, cc: 1, val: 14 },
  ]);
});
