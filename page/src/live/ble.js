// Bluetooth LE instruments come back under new ids: the remembered identity (address and a real name) finds
// them again in the device list.
import { isBleLike } from './devices.js';
import { MIDI_KEYS, getSetting, setSetting } from './settings.js';

const ADDRESS = /-([0-9a-f]{2}(?::[0-9a-f]{2}){5})$/;

export function bleAddressOf(id) {
  return ADDRESS.exec(String(id ?? '').toLowerCase())?.[1] ?? '';
}

export function isGenericName(name) {
  const n = String(name ?? '')
    .trim()
    .toLowerCase();
  return !n || n === 'ble midi device' || n === 'bluetooth' || n.startsWith('bluetooth ');
}

export function readBleIdentity(storage) {
  try {
    const v = JSON.parse(getSetting(storage, MIDI_KEYS.bleIdentity) ?? 'null');
    return v && typeof v === 'object' ? v : null;
  } catch {
    /* an unreadable stored identity counts as none */
    return null;
  }
}

export function rememberBleIdentity(storage, id, name) {
  if (!String(id).toLowerCase().startsWith('ble-midi::')) return;
  const prev = readBleIdentity(storage) ?? {};
  const deviceName = !isGenericName(name) ? name : prev.device_name || name;
  const identity = {
    device_id: id,
    device_name: deviceName ?? '',
    ble_address: bleAddressOf(id) || prev.ble_address || '',
  };
  setSetting(storage, MIDI_KEYS.bleIdentity, JSON.stringify(identity));
}

/** The listed id the selection now goes by; a new winner becomes the stored selection. */
export function resolveBleTarget(rt, selected) {
  if (!selected.toLowerCase().startsWith('ble-midi::') || rt.devices.some((d) => d.id === selected)) return selected;
  const identity = readBleIdentity(rt.deps.storage) ?? {};
  const address = bleAddressOf(selected) || identity.ble_address || '';
  const name = String(identity.device_name ?? '')
    .trim()
    .toLowerCase();
  const candidates = rt.devices.filter(isBleLike);
  let winner = null;
  if (address) winner = candidates.find((d) => bleAddressOf(d.id) === address) ?? null;
  else if (name && !isGenericName(name)) {
    const withId = candidates.filter((d) => d.id);
    winner = candidates.find((d) => d.name.trim().toLowerCase() === name) ?? (withId.length === 1 ? withId[0] : null);
  }
  if (!winner) return selected;
  if (winner.id !== selected) setSetting(rt.deps.storage, MIDI_KEYS.selectedInput, winner.id);
  return winner.id;
}
