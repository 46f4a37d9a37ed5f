// Instrument-input settings in local storage: keys, defaults, number ranges, per-device latency profiles,
// transport words and the automatic transpose of known instruments.

export const MIDI_KEYS = Object.freeze({
  enabled: 'midi_enabled',
  selectedInput: 'midi_selected_input',
  transposeOffset: 'midi_transpose_offset',
  timingWindowMs: 'midi_timing_window_ms',
  reconnectArmed: 'midi_reconnect_armed',
  latencyProfiles: 'midi_device_latency_profiles_v1',
  bleIdentity: 'midi_ble_last_identity_v1',
  transposeAutoApplied: 'midi_transpose_auto_applied_v1',
});

/** Integer settings: range and the value of a text that is no number. */
export const RANGES = Object.freeze({
  transpose: { min: -24, max: 24, fallback: 0 },
  timingWindow: { min: 80, max: 1000, fallback: 360 },
  latencyOffset: { min: -500, max: 5000, fallback: 0 },
});

const RETIRED_TIMING_WINDOWS = new Set(['250', '320']);

export function readInt(text, range) {
  const n = parseInt(String(text ?? ''), 10);
  if (!Number.isFinite(n)) return range.fallback;
  return Math.min(range.max, Math.max(range.min, n));
}

function safeGet(storage, key) {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    /* storage refused (private mode): the default applies */
    return null;
  }
}

function safeSet(storage, key, value) {
  try {
    storage?.setItem(key, String(value));
  } catch {
    /* a refused write leaves the old value */
  }
}

export const getSetting = (storage, key) => safeGet(storage, key);
export const setSetting = (storage, key, value) => safeSet(storage, key, value);

/** Writes the defaults of absent settings and replaces the retired timing windows. */
export function writeDefaultSettings(storage) {
  const defaults = [
    [MIDI_KEYS.enabled, '0'],
    [MIDI_KEYS.transposeOffset, '0'],
    [MIDI_KEYS.reconnectArmed, '0'],
  ];
  for (const [key, value] of defaults) if (safeGet(storage, key) === null) safeSet(storage, key, value);
  const tw = safeGet(storage, MIDI_KEYS.timingWindowMs);
  if (tw === null || RETIRED_TIMING_WINDOWS.has(tw)) safeSet(storage, MIDI_KEYS.timingWindowMs, '360');
}

export function readSettings(storage) {
  return {
    enabled: safeGet(storage, MIDI_KEYS.enabled) === '1',
    selected: String(safeGet(storage, MIDI_KEYS.selectedInput) ?? '').trim(),
    transpose: readInt(safeGet(storage, MIDI_KEYS.transposeOffset), RANGES.transpose),
    timingWindow: readInt(safeGet(storage, MIDI_KEYS.timingWindowMs), RANGES.timingWindow),
    armed: safeGet(storage, MIDI_KEYS.reconnectArmed) === '1',
  };
}

const TRANSPORT_WORDS = {
  usb: 'usb',
  bluetooth: 'bluetooth',
  ble: 'bluetooth',
  'ble-midi': 'bluetooth',
  bluetoothle: 'bluetooth',
};
export const TRANSPORT_LABELS = Object.freeze({ usb: 'USB', bluetooth: 'Bluetooth', unknown: 'Unknown' });

export function normalizeTransport(word) {
  return (
    TRANSPORT_WORDS[
      String(word ?? '')
        .trim()
        .toLowerCase()
    ] ?? 'unknown'
  );
}

function readJsonObject(storage, key) {
  try {
    const value = JSON.parse(safeGet(storage, key) ?? '{}');
    return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
  } catch {
    /* an unreadable stored text counts as empty */
    return {};
  }
}

export function readLatencyProfile(storage, deviceId) {
  const raw = readJsonObject(storage, MIDI_KEYS.latencyProfiles)[deviceId] ?? {};
  const override = normalizeTransport(raw.transport_override);
  return {
    device_id: String(deviceId),
    transport: normalizeTransport(raw.transport),
    user_offset_ms: readInt(raw.user_offset_ms, RANGES.latencyOffset),
    transport_override: override === 'unknown' ? '' : override,
  };
}

export function saveLatencyProfile(storage, deviceId, changes) {
  if (!deviceId) return;
  const all = readJsonObject(storage, MIDI_KEYS.latencyProfiles);
  const merged = { ...readLatencyProfile(storage, deviceId), ...changes, device_id: String(deviceId) };
  const override = normalizeTransport(merged.transport_override);
  all[deviceId] = {
    device_id: merged.device_id,
    transport: normalizeTransport(merged.transport),
    user_offset_ms: readInt(merged.user_offset_ms, RANGES.latencyOffset),
    transport_override: override === 'unknown' ? '' : override,
  };
  safeSet(storage, MIDI_KEYS.latencyProfiles, JSON.stringify(all));
}

/** Instruments whose offset is set on connect; first row whose words appear in "<name> <id>" lower-cased. */
export const AUTO_TRANSPOSE_RULES = Object.freeze([
  { words: ['digital saxophone', 'yamaha yds', 'yds-'], offset: -3, key: 'digital-saxophone' },
  { words: ['carry-on', 'carry on', 'carryon', ' dwi', 'dwi 2'], offset: -11, key: 'carry-on' },
]);

export function autoTransposeRule(name, id) {
  const text = `${name ?? ''} ${id ?? ''}`.toLowerCase();
  return AUTO_TRANSPOSE_RULES.find((r) => r.words.some((w) => text.includes(w))) ?? null;
}

/** Applies the automatic transpose of a device; true when the stored offset changed. */
export function applyAutoTranspose(storage, device) {
  const rule = autoTransposeRule(device?.name, device?.id);
  if (!rule) return false;
  const key = `${rule.key}::${String(device.id || device.name || '')}`.trim().toLowerCase();
  const current = readInt(safeGet(storage, MIDI_KEYS.transposeOffset), RANGES.transpose);
  if (safeGet(storage, MIDI_KEYS.transposeAutoApplied) === key && current === rule.offset) return false;
  safeSet(storage, MIDI_KEYS.transposeOffset, rule.offset);
  safeSet(storage, MIDI_KEYS.transposeAutoApplied, key);
  return true;
}
