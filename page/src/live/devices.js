// Device records of the page, made from whatever the backend lists, and the Bluetooth-like test.
import { normalizeTransport } from './settings.js';

const firstText = (obj, names) => {
  for (const n of names) {
    const v = obj[n];
    if (v !== undefined && v !== null && String(v).trim()) return String(v).trim();
  }
  return '';
};

export function toDevice(raw) {
  if (typeof raw === 'string') {
    const s = raw.trim();
    return s ? { id: s, name: s, transport: 'unknown', connected: false } : null;
  }
  if (!raw || typeof raw !== 'object') return null;
  const name = firstText(raw, ['name', 'device_name', 'label', 'display_name', 'id', 'device_id']);
  const id = firstText(raw, ['id', 'device_id']) || name;
  if (!id && !name) return null;
  const transport = normalizeTransport(raw.transport ?? raw.transport_type ?? raw.transport_override);
  return { id, name, transport, connected: Boolean(raw.connected ?? raw.is_connected) };
}

/** A device list from an array or from the `devices` / `inputs` array of an object; repeated ids dropped. */
export function readDeviceList(value) {
  const list = Array.isArray(value)
    ? value
    : Array.isArray(value?.devices)
      ? value.devices
      : Array.isArray(value?.inputs)
        ? value.inputs
        : [];
  const seen = new Set();
  const out = [];
  for (const raw of list) {
    const d = toDevice(raw);
    if (!d || seen.has(d.id)) continue;
    seen.add(d.id);
    out.push(d);
  }
  return out;
}

const BLE_NAME_WORDS = ['bluetooth', 'ble midi', 'carry-on', 'carry on', 'dwi'];

export function isBleLike(device) {
  if (!device) return false;
  if (device.transport === 'bluetooth' || String(device.id).toLowerCase().startsWith('ble-midi::')) return true;
  const name = String(device.name ?? '').toLowerCase();
  return BLE_NAME_WORDS.some((w) => name.includes(w));
}

export function selectionIsBleLike(devices, selected) {
  if (!selected) return false;
  const listed = devices.find((d) => d.id === selected);
  return listed ? isBleLike(listed) : selected.toLowerCase().startsWith('ble-midi::');
}

/** A connect or status reply as the page reads it. */
export function readStatusReply(reply) {
  const r = reply && typeof reply === 'object' ? reply : {};
  const connected = Boolean(r.connected ?? r.is_connected);
  const device = toDevice(r) ?? { id: '', name: '', transport: 'unknown' };
  const status = typeof r.status === 'string' && r.status ? r.status : connected ? 'Connected' : 'No device';
  return {
    connected,
    id: device.id,
    name: device.name,
    transport: device.transport,
    status,
    error: r.error ? String(r.error) : '',
  };
}
