// Handlers of the MIDI Input section's controls, each bound once.
import { MIDI_KEYS, RANGES, readInt, readSettings, saveLatencyProfile, setSetting } from './settings.js';
import {
  connectSelected,
  disconnectCurrent,
  pushLatencyProfile,
  refreshConnectionStatus,
  refreshDevices,
  scheduleReconnectCheck,
} from './reconnect.js';
import { changed } from './runtime.js';
import { effectiveTransport } from './settings_section.js';

function saveProfile(live, changes) {
  const { rt } = live;
  const id = readSettings(rt.deps.storage).selected;
  if (!id) return;
  const device = rt.devices.find((d) => d.id === id) ?? { id, transport: 'unknown' };
  saveLatencyProfile(rt.deps.storage, id, { ...changes, transport: effectiveTransport(rt.deps.storage, device) });
  pushLatencyProfile(rt, id);
}

function clampField(el, range, key, storage) {
  const v = readInt(el.value, range);
  el.value = String(v);
  if (key) setSetting(storage, key, v);
  return v;
}

/** [element id, event, handler(live, element)] */
const HANDLERS = [
  [
    'midiScoringEnableChk',
    'change',
    (live, el) => {
      setSetting(live.rt.deps.storage, MIDI_KEYS.enabled, el.checked ? '1' : '0');
      if (!el.checked) live.resetScore();
    },
  ],
  [
    'midiInputSelect',
    'change',
    (live, el) => {
      const { storage } = live.rt.deps;
      setSetting(storage, MIDI_KEYS.selectedInput, el.value);
      const device = live.rt.devices.find((d) => d.id === el.value);
      if (device) saveLatencyProfile(storage, device.id, { transport: device.transport });
    },
  ],
  [
    'midiInputRefreshBtn',
    'click',
    async (live) => {
      await refreshDevices(live.rt);
      await refreshConnectionStatus(live.rt);
      if (readSettings(live.rt.deps.storage).armed) scheduleReconnectCheck(live.rt, 120);
    },
  ],
  [
    'midiLatencyOffsetInput',
    'change',
    (live, el) => saveProfile(live, { user_offset_ms: clampField(el, RANGES.latencyOffset) }),
  ],
  ['midiTransportOverrideSelect', 'change', (live, el) => saveProfile(live, { transport_override: el.value })],
  [
    'midiInputConnectBtn',
    'click',
    (live) => (live.rt.connected ? disconnectCurrent(live.rt) : connectSelected(live.rt)),
  ],
  [
    'midiTransposeOffsetInput',
    'change',
    (live, el) => clampField(el, RANGES.transpose, MIDI_KEYS.transposeOffset, live.rt.deps.storage),
  ],
  [
    'midiTimingWindowInput',
    'change',
    (live, el) => clampField(el, RANGES.timingWindow, MIDI_KEYS.timingWindowMs, live.rt.deps.storage),
  ],
];

export function bindControls(doc, live) {
  for (const [id, type, handler] of HANDLERS) {
    const el = doc.getElementById(id);
    if (!el || el.dataset.tvBound) continue;
    el.dataset.tvBound = '1';
    el.addEventListener(type, async () => {
      try {
        await handler(live, el);
      } catch (err) {
        console.warn('MIDI control failed:', err);
      }
      changed(live.rt); // a new selection may give the watchdog an instrument to look for
    });
  }
}
