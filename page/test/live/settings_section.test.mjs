import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { createSettingsSection, drawSettingsSection, shownSelection } from '../../src/live/settings_section.js';

test('the select shows the selection it can, else the device it showed before while still listed', () => {
  const listed = ['usb-1', 'usb-2'];
  const cases = [
    [
      'selection with an option',
      { selected: 'usb-2', optionValues: ['', ...listed], previous: 'usb-1' },
      { value: 'usb-2', adopt: false },
    ],
    [
      'no selection: the shown device stays and is stored',
      { selected: '', optionValues: ['', ...listed], previous: 'usb-1' },
      { value: 'usb-1', adopt: true },
    ],
    [
      'no selection, shown device gone',
      { selected: '', optionValues: ['', 'usb-2'], previous: 'usb-1', listedIds: ['usb-2'] },
      { value: '', adopt: false },
    ],
    [
      'no selection, placeholder shown',
      { selected: '', optionValues: ['', ...listed], previous: '' },
      { value: '', adopt: false },
    ],
    [
      'unlisted Bluetooth selection, nothing listed shown',
      { selected: 'ble-midi::aa', optionValues: ['', ...listed], previous: 'ble-midi::aa' },
      { value: '', adopt: false },
    ],
  ];
  for (const [name, args, want] of cases) assert.deepEqual(shownSelection({ listedIds: listed, ...args }), want, name);
});

test('on the page, a selection cleared behind the select is restored from the device it shows', () => {
  const { win } = createPageWindow({ body: '<div id="settingsModal"><div class="settings-body"></div></div>' });
  const storage = new MemoryStorage({ midi_selected_input: 'usb-1' });
  const rt = {
    deps: { storage },
    devices: [{ id: 'usb-1', name: 'Sax', transport: 'usb' }],
    connected: false,
    status: 'No device',
    lastNote: '—',
    reconnectInFlight: false,
  };
  assert.equal(createSettingsSection(win.document), true);
  drawSettingsSection(win.document, rt);
  const select = win.document.getElementById('midiInputSelect');
  assert.equal(select.value, 'usb-1');
  storage.removeItem('midi_selected_input');
  drawSettingsSection(win.document, rt);
  assert.deepEqual([select.value, storage.getItem('midi_selected_input')], ['usb-1', 'usb-1']);
  assert.equal(win.document.getElementById('midiSelectedTransportText').textContent, 'USB');
  storage.removeItem('midi_selected_input');
  rt.devices = [];
  drawSettingsSection(win.document, rt);
  assert.deepEqual([select.value, storage.getItem('midi_selected_input')], ['', null]);
});

test('without the Settings window nothing is drawn and the selection is left alone', () => {
  const { win } = createPageWindow();
  const storage = new MemoryStorage();
  assert.equal(createSettingsSection(win.document), false);
  drawSettingsSection(win.document, {
    deps: { storage },
    devices: [{ id: 'usb-1', name: 'Sax', transport: 'usb' }],
    connected: false,
    status: '',
    lastNote: '',
    reconnectInFlight: false,
  });
  assert.equal(storage.getItem('midi_selected_input'), null);
});
