// The "MIDI Input" section of the Settings window: built once when the window's body exists, then redrawn
// from the runtime record and the stored settings.
import { setText as setElementText } from '../core/dom.js';
import { MIDI_KEYS, TRANSPORT_LABELS, readLatencyProfile, readSettings, setSetting } from './settings.js';

const MARKUP = `
  <label>MIDI Input</label>
  <label><input type="checkbox" id="midiScoringEnableChk"> Enable MIDI scoring</label>
  <div>Status: <span id="midiInputStatusText">No device</span></div>
  <select id="midiInputSelect"></select>
  <button type="button" id="midiInputRefreshBtn">Refresh devices</button>
  <button type="button" id="midiInputConnectBtn">Connect</button>
  <div>Transport: <span id="midiSelectedTransportText">Unknown</span></div>
  <label>Latency offset (ms) <input type="number" id="midiLatencyOffsetInput" min="-500" max="5000" step="5"></label>
  <label>Transport override <select id="midiTransportOverrideSelect">
    <option value="">Auto</option><option value="usb">USB</option><option value="bluetooth">Bluetooth</option><option value="unknown">Unknown</option>
  </select></label>
  <label>Transpose offset <input type="number" id="midiTransposeOffsetInput" min="-24" max="24" step="1"></label>
  <label>Timing window (ms) <input type="number" id="midiTimingWindowInput" min="80" max="1000" step="10"></label>
  <div>Last received MIDI note: <span id="midiLastReceivedNote">—</span></div>
  <div class="tv-midi-note">Simple V1 scoring only: note_on / note_off, note match and timing window.</div>`;

/** Builds the section; false when the Settings window body is missing. */
export function createSettingsSection(doc) {
  if (doc.getElementById('midiInputConfigRow')) return true;
  const body = doc.querySelector('#settingsModal .settings-body');
  if (!body) return false;
  const row = doc.createElement('div');
  row.id = 'midiInputConfigRow';
  row.className = 'settings-row';
  row.innerHTML = MARKUP;
  const before = doc.getElementById('debugOptionsToggleRow');
  if (before && before.parentNode === body) body.insertBefore(row, before);
  else body.append(row);
  const adv = doc.getElementById('advVoicesRow');
  if (adv) row.after(adv);
  return true;
}

export function effectiveTransport(storage, device) {
  const p = readLatencyProfile(storage, device.id);
  if (p.transport_override) return p.transport_override;
  return p.transport !== 'unknown' ? p.transport : device.transport;
}

const setText = (doc, id, text) => setElementText(doc.getElementById(id), text);

/** Puts `options` ([value, label] pairs) into `select` unless it holds exactly those already. */
function setOptions(doc, select, options) {
  const now = [...select.options];
  if (
    now.length === options.length &&
    now.every((o, i) => o.value === options[i][0] && o.textContent === options[i][1])
  ) {
    return;
  }
  select.replaceChildren(
    ...options.map(([value, label]) => {
      const o = doc.createElement('option');
      o.value = value;
      o.textContent = label;
      return o;
    }),
  );
}

const setDisabled = (el, disabled) => {
  if (el && el.disabled !== disabled) el.disabled = disabled;
};

function optionsFor(rt, storage, selected) {
  const opts = [['', rt.devices.length ? 'Select MIDI input' : 'No MIDI device detected']];
  const listed = rt.devices.some((d) => d.id === selected);
  if (selected && !listed && !(selected.toLowerCase().startsWith('ble-midi::') && !rt.connected)) {
    opts.push([selected, `${selected} [Unknown] (waiting for reconnect)`]);
  }
  for (const d of rt.devices) {
    opts.push([d.id, `${d.name || d.id} [${TRANSPORT_LABELS[effectiveTransport(storage, d)]}]`]);
  }
  return opts;
}

/**
 * The device the select shows: the stored selection when it has an option, else the device shown before when it is
 * still listed, which is then to be stored as the selection.
 */
export function shownSelection({ selected, optionValues, previous, listedIds }) {
  if (selected && optionValues.includes(selected)) return { value: selected, adopt: false };
  if (previous && listedIds.includes(previous)) return { value: previous, adopt: previous !== selected };
  return { value: '', adopt: false };
}

function settleSelection(doc, rt, storage, s) {
  const select = doc.getElementById('midiInputSelect');
  if (!select) return { ...s, options: optionsFor(rt, storage, s.selected) };
  const options = optionsFor(rt, storage, s.selected);
  const shown = shownSelection({
    selected: s.selected,
    optionValues: options.map(([v]) => v),
    previous: select.value,
    listedIds: rt.devices.map((d) => d.id),
  });
  if (!shown.adopt) return { ...s, options, shownValue: shown.value };
  setSetting(storage, MIDI_KEYS.selectedInput, shown.value);
  return { ...s, selected: shown.value, options: optionsFor(rt, storage, shown.value), shownValue: shown.value };
}

export function drawSettingsSection(doc, rt) {
  const storage = rt.deps.storage;
  const s = settleSelection(doc, rt, storage, readSettings(storage));
  const chk = doc.getElementById('midiScoringEnableChk');
  if (chk) chk.checked = s.enabled;
  const field = (id, v) => {
    const el = doc.getElementById(id);
    if (el) el.value = String(v);
  };
  field('midiTransposeOffsetInput', s.transpose);
  field('midiTimingWindowInput', s.timingWindow);
  setText(doc, 'midiInputStatusText', rt.status);
  setText(doc, 'midiLastReceivedNote', rt.lastNote);
  const device = rt.devices.find((d) => d.id === s.selected);
  setText(doc, 'midiSelectedTransportText', TRANSPORT_LABELS[device ? effectiveTransport(storage, device) : 'unknown']);
  const profile = readLatencyProfile(storage, s.selected);
  field('midiLatencyOffsetInput', profile.user_offset_ms);
  const override = doc.getElementById('midiTransportOverrideSelect');
  if (override) {
    override.value = device ? profile.transport_override : '';
    setDisabled(override, !device);
  }
  setDisabled(doc.getElementById('midiLatencyOffsetInput'), !device);
  const select = doc.getElementById('midiInputSelect');
  if (select) {
    setOptions(doc, select, s.options);
    select.value = s.shownValue;
  }
  const btn = doc.getElementById('midiInputConnectBtn');
  setElementText(btn, rt.connected ? 'Disconnect' : 'Connect');
  setDisabled(btn, Boolean(!rt.connected && (!s.selected || rt.reconnectInFlight)));
}
