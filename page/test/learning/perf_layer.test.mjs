// The lead's performance layer: which controllers it writes, bend amplitude and order, the event cap.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mulberry32 } from '../../src/generator/primitives.js';
import { PERF_EVENT_CAP, buildLeadPerfEvents, encodePitchBend14 } from '../../src/learning/apply/perf_layer.js';

const PPQ = 480;
const flat = Array(16).fill(1);
const lead = (bars, step = 480) =>
  Array.from({ length: (bars * 1920) / step }, (_, i) => ({ t: i * step, dur: step, note: 60 + (i % 5), vel: 90 }));
const cc = (number, extra = {}) => ({
  cc: number,
  present_ratio: 1,
  events_total: 500,
  events_per_bar_p50: 2,
  pos_hist16: flat,
  value_hist16: flat,
  ...extra,
});
const bend = (abs) => ({ pitch_bend: { present_ratio: 1, events_total: 100, abs_p50: abs } });

test('pitch bend bytes: centre, ends and clamps', () => {
  const cases = [
    [0, [0x00, 0x40]],
    [-8192, [0, 0]],
    [8191, [127, 127]],
    [100000, [127, 127]],
    [100, [0x64 + 0, 0x40]],
    [-100, [(8092 & 127) >>> 0, 8092 >> 7]],
  ];
  for (const [value, want] of cases) assert.deepEqual(encodePitchBend14(value), want, String(value));
});

test('only controllers 1, 2, 7, 11 and 74 are written: never sustain or pan', () => {
  const perf = { cc: [cc(64), cc(10), cc(1), cc(91)] };
  const events = buildLeadPerfEvents(lead(8), PPQ, perf, mulberry32(1), 1);
  const controllers = new Set(events.filter((e) => e.bytes[0] === 0xb2).map((e) => e.bytes[1]));
  assert.deepEqual([...controllers], [1]);
  assert.equal(buildLeadPerfEvents(lead(8), PPQ, { cc: [cc(64)] }, mulberry32(1), 1), null);
});

test('nothing: too few notes, no record, influence 0 or text, all-zero histograms', () => {
  const perf = { cc: [cc(11)] };
  const cases = [
    ['one note', lead(1).slice(0, 1), perf, 1],
    ['no record', lead(4), null, 1],
    ['influence 0', lead(4), perf, 0],
    ['influence text', lead(4), perf, '1'],
    ['zero histograms', lead(4), { cc: [cc(11, { pos_hist16: Array(16).fill(0) })] }, 1],
    ['15 bins', lead(4), { cc: [cc(11, { value_hist16: Array(15).fill(1) })] }, 1],
  ];
  for (const [name, notes, p, k] of cases) {
    assert.equal(buildLeadPerfEvents(notes, PPQ, p, mulberry32(2), k), null, name);
  }
});

test('bends: amplitude by influence, a scoop from below into a higher note, back to centre within a quarter beat', () => {
  assert.equal(buildLeadPerfEvents(lead(16), PPQ, bend(100), mulberry32(3), 0.4), null, 'amplitude 40 is below 50');
  const events = buildLeadPerfEvents(lead(16), PPQ, bend(100), mulberry32(3), 1);
  assert.ok(events.length >= 2 && events.length % 2 === 0);
  for (let i = 0; i < events.length; i += 2) {
    const [into, back] = [events[i], events[i + 1]];
    assert.equal(into.order, -30);
    assert.equal(back.order, -29);
    assert.deepEqual(back.bytes, [0xe2, 0x00, 0x40]);
    assert.ok(back.t - into.t >= 1 && back.t - into.t <= 120);
    const note = lead(16).find((n) => n.t === into.t);
    const prev = lead(16).find((n) => n.t === into.t - 480);
    const value = into.bytes[1] + (into.bytes[2] << 7) - 8192;
    assert.equal(Math.abs(value), 100);
    if (note.note > prev.note) assert.equal(value, -100, 'a higher note is scooped from below');
  }
});

test('no event after the last note ends; the cap keeps the first 2000 and drops what follows', () => {
  const short = lead(4);
  const perf = { cc: [cc(1), cc(7), cc(11)], ...bend(400) };
  for (let s = 1; s < 20; s += 1) {
    const events = buildLeadPerfEvents(short, PPQ, perf, mulberry32(s), 1) ?? [];
    assert.ok(
      events.every((e) => e.t <= 4 * 1920),
      `seed ${s}`,
    );
  }
  const dense = {
    cc: [cc(1, { events_per_bar_p50: 6 }), cc(7, { events_per_bar_p50: 6 }), cc(11, { events_per_bar_p50: 6 })],
  };
  dense.channel_aftertouch = {
    present_ratio: 1,
    events_total: 50,
    events_per_bar_p50: 1,
    pos_hist16: flat,
    value_hist16: flat,
  };
  Object.assign(dense, bend(400));
  const events = buildLeadPerfEvents(lead(128), PPQ, dense, mulberry32(9), 1);
  assert.equal(events.length, PERF_EVENT_CAP);
  assert.ok(
    events.every((e) => e.bytes[0] === 0xb2),
    'controllers filled the layer: no pressure, no bends',
  );
  const light = buildLeadPerfEvents(
    lead(128),
    PPQ,
    { cc: [cc(1, { events_per_bar_p50: 0.2 })], ...bend(400) },
    mulberry32(9),
    1,
  );
  const kinds = light.map((e) => e.bytes[0]);
  assert.equal(kinds.indexOf(0xe2) > kinds.lastIndexOf(0xb2), true, 'controllers come before bends');
});
