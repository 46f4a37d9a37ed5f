import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { createFakeHost } from '../support/host.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installLive } from '../../src/live/install.js';

const SETTINGS =
  '<div id="settingsModal"><div class="settings-body"><div id="debugOptionsToggleRow"></div></div></div>';

function page({ stored = {}, body = SETTINGS, commands = {} } = {}) {
  const host = createFakeHost({
    commands: {
      list_midi_input_devices: () => [{ id: 'usb-1', name: 'Sax', transport: 'usb' }],
      get_connected_midi_input: () => ({ connected: false }),
      tv_midi_last_event: () => ({ event: null }),
      ...commands,
    },
  });
  const p = createPageWindow({ body, host, local: new MemoryStorage(stored) });
  p.win.midiPreviewState = {}; // the player, stopped
  const live = installLive(p.win);
  return { ...p, host, live };
}

function playing(win, t) {
  Object.assign(win, {
    midiPreviewState: {
      ctx: {
        state: 'running',
        get currentTime() {
          return t.now;
        },
      },
      offsetSec: 0,
      startCtxTime: 0,
    },
    lastSeqItems: ['C4', 'D4', 'E4'],
    lastSeqStartSecDense: [0, 0.5, 1.0],
    seqFollowActiveIdx: -1,
  });
}

test('start builds the section before the debug row, writes the defaults and lists the devices', async () => {
  const { win, clock, domContentLoaded, local } = page({ stored: { midi_timing_window_ms: '250' } });
  domContentLoaded();
  await clock.advance(10);
  const doc = win.document;
  assert.equal(doc.getElementById('midiInputConfigRow').nextElementSibling.id, 'debugOptionsToggleRow');
  assert.equal(local.getItem('midi_timing_window_ms'), '360');
  assert.equal(doc.getElementById('midiTimingWindowInput').value, '360');
  assert.deepEqual(
    [...doc.getElementById('midiInputSelect').options].map((o) => o.textContent),
    ['Select MIDI input', 'Sax [USB]'],
  );
  assert.equal(doc.getElementById('midiInputConnectBtn').disabled, true);
  assert.equal(doc.getElementById('midiInputStatusText').textContent, 'No device');
});

test('without the Settings window the card, events and scoring still run and no defaults are written', async () => {
  const t = { now: 0.52 };
  const { win, clock, domContentLoaded, local, host } = page({ body: '', stored: { midi_enabled: '1' } });
  domContentLoaded();
  await clock.advance(10);
  assert.equal(local.getItem('midi_timing_window_ms'), null);
  playing(win, t);
  host.emit('tv-midi-input', { seq: 1, event_type: 'note_on', note: 62, velocity: 100 });
  host.emit('midi-note-on', { seq: 1, note: 62, velocity: 100 });
  const result = win.document.getElementById('tvMidiHudResult');
  assert.deepEqual(
    [result.textContent, result.getAttribute('data-tv-feedback-seq'), result.getAttribute('data-tv-feedback-note')],
    ['Perfect', '1', 'D4'],
  );
  assert.equal(win.document.getElementById('tvMidiHudScore').textContent, '10');
});

test('notes change nothing while scoring is off or nothing is playing; switching it off resets the score', async () => {
  const t = { now: 0.5 };
  const { win, clock, domContentLoaded, host } = page();
  domContentLoaded();
  await clock.advance(10);
  playing(win, t);
  host.emit('tv-midi-input', { seq: 1, event_type: 'note_on', note: 62, velocity: 100 });
  assert.equal(win.document.getElementById('tvMidiHudResult').textContent, '—');
  const chk = win.document.getElementById('midiScoringEnableChk');
  chk.checked = true;
  chk.dispatchEvent(new win.Event('change'));
  await clock.advance(1);
  win.midiPreviewState.ctx.state = 'suspended';
  host.emit('tv-midi-input', { seq: 2, event_type: 'note_on', note: 62, velocity: 100 });
  assert.equal(win.document.getElementById('tvMidiHudResult').textContent, '—');
  win.midiPreviewState.ctx.state = 'running';
  host.emit('tv-midi-input', { seq: 3, event_type: 'note_on', note: 62, velocity: 100 });
  assert.equal(win.document.getElementById('tvMidiHudScore').textContent, '10');
  chk.checked = false;
  chk.dispatchEvent(new win.Event('change'));
  await clock.advance(1);
  assert.equal(win.document.getElementById('tvMidiHudScore').textContent, '0');
  assert.equal(win.document.getElementById('midiLastReceivedNote').textContent, 'D4 (62) vel 100');
});

test('a selected device that is not listed shows as waiting, except a Bluetooth id while not connected', async () => {
  const cases = [
    ['gone-1', 'gone-1 [Unknown] (waiting for reconnect)'],
    ['ble-midi::x-aa:bb:cc:dd:ee:ff', null],
  ];
  for (const [selected, want] of cases) {
    const { win, clock, domContentLoaded } = page({ stored: { midi_selected_input: selected } });
    domContentLoaded();
    await clock.advance(10);
    const labels = [...win.document.getElementById('midiInputSelect').options].map((o) => o.textContent);
    assert.equal(labels.includes(want), want !== null, selected);
    assert.equal(labels.length, want ? 3 : 2);
  }
});

test('with no instrument nothing runs; a connection starts the event poll and the watchdog at once', async () => {
  let linked = false;
  let last = null;
  const { win, clock, domContentLoaded, host, live } = page({
    commands: {
      get_connected_midi_input: () => ({ connected: linked, device_id: 'usb-1', device_name: 'Sax' }),
      tv_midi_last_event: () => ({ event: last }),
      connect_midi_input: () => {
        linked = true;
        return { connected: true, device_id: 'usb-1', device_name: 'Sax', transport: 'usb' };
      },
      set_midi_device_latency_profile: () => ({}),
    },
  });
  const asked = () =>
    ['tv_midi_last_event', 'list_midi_input_devices', 'get_connected_midi_input'].map((c) => host.callsOf(c).length);
  domContentLoaded();
  await clock.advance(10);
  const atStart = asked();
  await clock.advance(10000);
  assert.deepEqual(asked(), atStart);
  assert.equal(clock.pending, 0, 'no timer left running at rest');

  linked = true;
  host.emit('midi-input-connected', { device_id: 'usb-1', device_name: 'Sax', transport: 'usb' });
  last = { seq: 1, event_type: 'note_on', note: 62, velocity: 90 };
  await clock.advance(60);
  assert.equal(host.callsOf('tv_midi_last_event').length, 1);
  assert.equal(live.rt.lastNote, 'D4 (62) vel 90');
  await clock.advance(1000);
  assert.ok(host.callsOf('list_midi_input_devices').length > atStart[1], 'the watchdog follows a connected device');

  linked = false;
  host.emit('midi-input-disconnected', { device_id: 'usb-1' });
  await clock.advance(100);
  const afterDisconnect = asked();
  await clock.advance(10000);
  assert.deepEqual(asked(), afterDisconnect);
  assert.equal(clock.pending, 0, 'a device the user did not ask to keep is not looked for');

  // armed by an earlier connection, the user picks the instrument again: it is looked for and connected
  live.rt.deps.storage.setItem('midi_reconnect_armed', '1');
  const select = win.document.getElementById('midiInputSelect');
  select.value = 'usb-1';
  select.dispatchEvent(new win.Event('change'));
  await clock.advance(3000);
  assert.deepEqual([live.rt.connected, host.callsOf('connect_midi_input').length], [true, 1]);
});

test('a selected instrument that is not there is still looked for and connected once it is listed', async () => {
  let listed = false;
  const { clock, domContentLoaded, host, live } = page({
    stored: { midi_selected_input: 'usb-1', midi_reconnect_armed: '1' },
    commands: {
      list_midi_input_devices: () => (listed ? [{ id: 'usb-1', name: 'Sax', transport: 'usb' }] : []),
      connect_midi_input: () => ({ connected: true, device_id: 'usb-1', device_name: 'Sax', transport: 'usb' }),
      set_midi_device_latency_profile: () => ({}),
    },
  });
  domContentLoaded();
  await clock.advance(2000);
  assert.equal(host.callsOf('tv_midi_last_event').length, 0);
  assert.equal(live.rt.status, 'Waiting for device…');
  listed = true;
  await clock.advance(2000);
  assert.deepEqual([live.rt.connected, host.callsOf('connect_midi_input').length], [true, 1]);
  assert.ok(host.callsOf('tv_midi_last_event').length > 0);
});
