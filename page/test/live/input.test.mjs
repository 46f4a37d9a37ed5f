import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeClock } from '../support/clock.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { createFakeHost } from '../support/host.mjs';
import {
  MIDI_KEYS,
  applyAutoTranspose,
  readLatencyProfile,
  readSettings,
  saveLatencyProfile,
  writeDefaultSettings,
} from '../../src/live/settings.js';
import { createRuntime, ensureListeners, pollLastMidiEvent } from '../../src/live/runtime.js';
import { scheduleReconnectCheck, connectSelected, refreshDevices } from '../../src/live/reconnect.js';

test('start-up writes the defaults and replaces the retired timing windows', () => {
  const cases = [
    [{}, { midi_enabled: '0', midi_transpose_offset: '0', midi_reconnect_armed: '0', midi_timing_window_ms: '360' }],
    [{ midi_timing_window_ms: '250' }, { midi_timing_window_ms: '360' }],
    [{ midi_timing_window_ms: '320' }, { midi_timing_window_ms: '360' }],
    [
      { midi_timing_window_ms: '500', midi_enabled: '1', midi_transpose_offset: '5' },
      { midi_timing_window_ms: '500', midi_enabled: '1', midi_transpose_offset: '5' },
    ],
  ];
  for (const [stored, want] of cases) {
    const storage = new MemoryStorage(stored);
    writeDefaultSettings(storage);
    for (const [key, value] of Object.entries(want)) {
      assert.equal(storage.getItem(key), value, `${JSON.stringify(stored)} ${key}`);
    }
  }
  const read = (entries) => readSettings(new MemoryStorage(entries));
  assert.deepEqual(
    [
      read({ midi_timing_window_ms: '5' }).timingWindow,
      read({ midi_timing_window_ms: 'x' }).timingWindow,
      read({ midi_transpose_offset: '-40' }).transpose,
      read({ midi_transpose_offset: '7.9' }).transpose,
    ],
    [80, 360, -24, 7],
  );
});

test('latency profiles clamp the offset and store an override of "unknown" as none; bad JSON reads empty', () => {
  const storage = new MemoryStorage({ [MIDI_KEYS.latencyProfiles]: '{oops' });
  assert.deepEqual(readLatencyProfile(storage, 'dev'), {
    device_id: 'dev',
    transport: 'unknown',
    user_offset_ms: 0,
    transport_override: '',
  });
  saveLatencyProfile(storage, 'dev', { user_offset_ms: 9000, transport_override: 'Unknown', transport: 'BLE' });
  assert.deepEqual(readLatencyProfile(storage, 'dev'), {
    device_id: 'dev',
    transport: 'bluetooth',
    user_offset_ms: 5000,
    transport_override: '',
  });
});

test('a digital saxophone holds its transpose at -3 whatever is typed', () => {
  const storage = new MemoryStorage({ [MIDI_KEYS.transposeOffset]: '0' });
  const sax = { id: 'usb-1', name: 'YAMAHA Digital Saxophone' };
  assert.equal(applyAutoTranspose(storage, sax), true);
  assert.equal(applyAutoTranspose(storage, sax), false);
  storage.setItem(MIDI_KEYS.transposeOffset, '4');
  assert.equal(applyAutoTranspose(storage, sax), true);
  assert.equal(storage.getItem(MIDI_KEYS.transposeOffset), '-3');
  assert.equal(applyAutoTranspose(storage, { id: 'x', name: 'Keyboard' }), false);
});

function setup({ stored = {}, commands = {} } = {}) {
  const clock = new FakeClock();
  const host = createFakeHost({ commands });
  const storage = new MemoryStorage(stored);
  const notes = [];
  const offs = [];
  const rt = createRuntime({
    storage,
    invoke: host.globals.__HOST__.core.invoke,
    listen: host.globals.__HOST__.event.listen,
    timers: clock,
    now: () => clock.now,
    onNoteOn: (note, velocity) => notes.push([note, velocity]),
    onNoteOff: (note) => offs.push(note),
  });
  return { clock, host, storage, rt, notes, offs };
}

test('a note pushed as tv-midi-input, as midi-note-on and returned by the poll is handled once', async () => {
  let last = null;
  const { host, rt, notes, offs } = setup({ commands: { tv_midi_last_event: () => ({ event: last }) } });
  await ensureListeners(rt, () => {});
  last = { seq: 1, event_type: 'note_on', note: 62, velocity: 90 };
  host.emit('tv-midi-input', last);
  host.emit('midi-note-on', { seq: 1, note: 62, velocity: 90 });
  await pollLastMidiEvent(rt);
  assert.deepEqual(notes, [[62, 90]]);
  assert.equal(rt.lastNote, 'D4 (62) vel 90');
  last = { seq: 2, event_type: 'note_on', note: 64, velocity: 80 };
  await pollLastMidiEvent(rt);
  host.emit('tv-midi-input', last);
  host.emit('midi-note-off', { seq: 3, note: 64 });
  host.emit('midi-note-on', { seq: 4, note: 65, velocity: 0 });
  assert.deepEqual(notes, [
    [62, 90],
    [64, 80],
  ]);
  assert.deepEqual(offs, [64, 65]);
});

test('numbering that starts again is followed only inside a reconnect window', () => {
  const { rt, notes, host } = setup();
  return ensureListeners(rt, () => {}).then(() => {
    for (const seq of [10, 11]) host.emit('tv-midi-input', { seq, event_type: 'note_on', note: 60, velocity: 1 });
    host.emit('tv-midi-input', { seq: 2, event_type: 'note_on', note: 61, velocity: 1 });
    assert.equal(notes.length, 2);
    rt.stabilizingUntil = rt.deps.now() + 1000;
    host.emit('tv-midi-input', { seq: 2, event_type: 'note_on', note: 61, velocity: 1 });
    host.emit('tv-midi-input', { seq: 2, event_type: 'note_on', note: 61, velocity: 1 });
    assert.deepEqual(
      notes.map(([n]) => n),
      [60, 60, 61],
    );
  });
});

test('reconnect checks run at 160 ms at the soonest and a new request replaces the pending one', async () => {
  const { clock, rt, host } = setup({
    stored: { midi_reconnect_armed: '1', midi_selected_input: 'usb-1' },
    commands: {
      list_midi_input_devices: () => [{ id: 'usb-1', name: 'Sax', transport: 'usb' }],
      get_connected_midi_input: () => ({ connected: false }),
      connect_midi_input: ({ deviceId }) => ({
        connected: true,
        device_id: deviceId,
        device_name: 'Sax',
        transport: 'usb',
      }),
      set_midi_device_latency_profile: () => ({}),
    },
  });
  scheduleReconnectCheck(rt, 40);
  await clock.advance(100);
  scheduleReconnectCheck(rt, 80);
  await clock.advance(159);
  assert.equal(host.callsOf('connect_midi_input').length, 0);
  await clock.advance(1);
  assert.equal(host.callsOf('connect_midi_input').length, 1);
  assert.equal(rt.status, 'Connected');
  assert.equal(host.callsOf('set_midi_device_latency_profile')[0].args.device_id, 'usb-1');
});

test('an unplugged USB device waits, then reconnects after it is listed again, attempts 1400 ms apart', async () => {
  let listed = true;
  let connects = 0;
  let linked = false;
  const { clock, rt, host, storage } = setup({
    stored: { midi_selected_input: 'usb-1' },
    commands: {
      list_midi_input_devices: () => [
        ...(listed ? [{ id: 'usb-1', name: 'Sax', transport: 'usb' }] : []),
        { id: 'usb-2', name: 'Keys' },
      ],
      get_connected_midi_input: () => ({ connected: linked, device_id: 'usb-1', device_name: 'Sax' }),
      connect_midi_input: () => {
        connects += 1;
        linked = listed;
        return { connected: listed, device_id: 'usb-1', device_name: 'Sax', transport: 'usb' };
      },
      disconnect_midi_input: () => {
        linked = false;
        return {};
      },
      set_midi_device_latency_profile: () => ({}),
    },
  });
  await refreshDevices(rt);
  await connectSelected(rt);
  assert.equal(storage.getItem(MIDI_KEYS.reconnectArmed), '1');
  await clock.advance(2000);
  listed = false;
  await refreshDevices(rt);
  assert.deepEqual(
    [rt.connected, rt.status, host.callsOf('disconnect_midi_input').length],
    [false, 'Waiting for device…', 1],
  );
  listed = true;
  await clock.advance(600);
  await refreshDevices(rt);
  await clock.advance(159);
  assert.equal(connects, 1);
  await clock.advance(1);
  assert.deepEqual([connects, rt.status], [2, 'Connected']);
  rt.stabilizingUntil = 0;
  rt.connected = false;
  linked = false;
  scheduleReconnectCheck(rt, 0);
  await clock.advance(160);
  assert.deepEqual([connects, rt.status], [2, 'Waiting for device…']);
  await clock.advance(1400);
  assert.deepEqual([connects, rt.status], [3, 'Connected']);
});
