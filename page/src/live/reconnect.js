// Connecting, disconnecting and keeping the chosen instrument connected: device and status refreshes, the
// reconnect step behind the watchdog, reconnect checks and the grace and stabilising windows.
import { report } from '../core/report.js';
import { OPERATIONS } from './commands.js';
import { isBleLike, readDeviceList, readStatusReply } from './devices.js';
import {
  WAITING,
  autoTranspose,
  changed,
  ensureListeners,
  inWindow,
  invokeOp,
  reconnectWanted,
  selectionBle,
  settingsOf,
  syncWatchdog,
  watchdogNeeded,
} from './runtime.js';
import { resetGate } from './note_gate.js';
import { MIDI_KEYS, readLatencyProfile, saveLatencyProfile, setSetting } from './settings.js';
import { resolveBleTarget, rememberBleIdentity } from './ble.js';

export const TIMING = Object.freeze({
  checkMinMs: 160,
  attemptGapMs: 1400,
  graceMs: 700,
  stabilizeMs: 1600,
  listGapMs: 600,
  listGapBleMs: 1800,
  watchdogMs: 900,
  watchdogBleMs: 2200,
});

const isBleId = (id) =>
  String(id ?? '')
    .toLowerCase()
    .startsWith('ble-midi::');

export function scheduleReconnectCheck(rt, ms) {
  const { timers } = rt.deps;
  if (rt.timers.reconnect !== null) timers.clearTimeout(rt.timers.reconnect);
  rt.timers.reconnect = timers.setTimeout(
    () => {
      rt.timers.reconnect = null;
      autoReconnectSelectedInput(rt).catch((error) => report('MIDI reconnect', error));
    },
    Math.max(TIMING.checkMinMs, ms),
  );
}

function openGrace(rt) {
  rt.graceOpen = true;
  rt.deps.timers.setTimeout(() => {
    rt.graceOpen = false;
  }, TIMING.graceMs);
}

export const resolveTarget = (rt) => {
  const sel = settingsOf(rt).selected;
  return selectionBle(rt) ? resolveBleTarget(rt, sel) : sel;
};

function matchesTarget(rt, target) {
  return rt.deviceId === target || rt.deviceName === target || rt.deviceName.toLowerCase() === target.toLowerCase();
}

async function handleVanished(rt, target) {
  if (isBleId(target) || isBleId(rt.deviceId) || rt.transport === 'bluetooth') {
    rt.status = rt.connected ? 'Connected' : WAITING;
    return;
  }
  await disconnectCurrent(rt, { keepArmed: true, silent: true });
  rt.status = WAITING;
}

export async function refreshDevices(rt, { silent = false } = {}) {
  const gap = selectionBle(rt) ? TIMING.listGapBleMs : TIMING.listGapMs;
  if (rt.deps.now() - rt.lastRefreshAt < gap) {
    if (!silent) changed(rt);
    return;
  }
  rt.lastRefreshAt = rt.deps.now();
  await ensureListeners(rt, scheduleReconnectCheck);
  const before = rt.devices;
  try {
    const listed = readDeviceList(await invokeOp(rt, OPERATIONS.list()));
    const keep = (d) =>
      d.id === (rt.deviceId || settingsOf(rt).selected) || (rt.deviceName && d.name === rt.deviceName);
    rt.devices = listed.length ? listed : rt.connected ? before.filter(keep) : [];
    if (!rt.devices.length && !rt.connected) rt.status = reconnectWanted(rt) ? WAITING : 'No device';
  } catch (err) {
    if (!before.length) rt.status = 'Error';
    console.warn('MIDI refresh failed:', err);
  }
  await followTarget(rt, before);
  if (!silent) changed(rt);
}

async function followTarget(rt, before) {
  const target = resolveTarget(rt);
  if (!target || !reconnectWanted(rt)) return;
  const wasListed = before.some((d) => d.id === target);
  const isListed = rt.devices.some((d) => d.id === target);
  if (!wasListed && isListed) scheduleReconnectCheck(rt, 80);
  if (wasListed && !isListed && (rt.connected || matchesTarget(rt, target))) await handleVanished(rt, target);
}

export async function refreshConnectionStatus(rt, { silent = false } = {}) {
  await ensureListeners(rt, scheduleReconnectCheck);
  const sel = settingsOf(rt).selected;
  const keep = rt.connected && inWindow(rt);
  try {
    const st = readStatusReply(await invokeOp(rt, OPERATIONS.status()));
    if (!st.connected && keep) {
      Object.assign(rt, {
        deviceName: rt.deviceName || st.name || sel,
        deviceId: rt.deviceId || st.id || sel,
        transport: st.transport,
        status: 'Connected',
      });
    } else {
      Object.assign(rt, {
        connected: st.connected,
        status: st.status,
        deviceName: st.name,
        deviceId: st.id,
        transport: st.transport,
      });
      if (!st.connected && reconnectWanted(rt)) rt.status = WAITING;
    }
  } catch {
    /* the status could not be read: the last known state stays */
    if (keep) rt.status = 'Connected';
    else Object.assign(rt, { connected: false, deviceName: '', status: reconnectWanted(rt) ? WAITING : 'No device' });
  }
  if (!silent) changed(rt);
}

export async function refreshHotplug(rt) {
  if (rt.hotplugInFlight) return;
  rt.hotplugInFlight = true;
  try {
    const before = rt.devices;
    await refreshDevices(rt, { silent: true });
    await refreshConnectionStatus(rt, { silent: true });
    const target = resolveTarget(rt);
    if (target && reconnectWanted(rt)) {
      const listed = rt.devices.some((d) => d.id === target);
      if (!listed && rt.connected && matchesTarget(rt, target) && before !== rt.devices) {
        await handleVanished(rt, target);
      } else if (listed && !rt.connected) scheduleReconnectCheck(rt, 80);
    }
  } finally {
    rt.hotplugInFlight = false;
    changed(rt);
  }
}

/**
 * One tick of the reconnect watchdog: a hot-plug refresh and a reconnect step, neither waiting for the other.
 * With no instrument connected and none to reconnect it asks the backend nothing: its device events keep the list.
 */
export function watchdogTick(rt) {
  if (!watchdogNeeded(rt)) return;
  refreshHotplug(rt).catch((error) => report('MIDI hot-plug check', error));
  autoReconnectSelectedInput(rt).catch((error) => report('MIDI reconnect', error));
}

/**
 * Starts the watchdog: it ticks every 0.9 s (2.2 s for a Bluetooth selection) while it has work, and rests, with
 * no timer, while no instrument is connected or to be reconnected; each change of the record starts or rests it.
 */
export function startWatchdog(rt) {
  rt.watchdog = {
    tick: () => watchdogTick(rt),
    every: () => (selectionBle(rt) ? TIMING.watchdogBleMs : TIMING.watchdogMs),
  };
  syncWatchdog(rt);
}

export async function autoReconnectSelectedInput(rt) {
  if (rt.reconnectInFlight || (rt.connected && rt.deps.now() < rt.stabilizingUntil)) return;
  if (!reconnectWanted(rt)) {
    if (!rt.connected && !settingsOf(rt).selected) rt.status = 'No device';
    changed(rt);
    return;
  }
  rt.reconnectInFlight = true;
  try {
    await refreshHotplug(rt);
    const target = resolveTarget(rt);
    const listed = rt.devices.find((d) => d.id === target);
    if (!listed) rt.status = WAITING;
    else if (
      (rt.connected && matchesTarget(rt, target)) ||
      (rt.connected && isBleLike(listed) && (rt.transport === 'bluetooth' || isBleId(rt.deviceId)))
    ) {
      rt.status = 'Connected';
    } else if (rt.deps.now() - rt.lastAttemptAt < TIMING.attemptGapMs) rt.status = WAITING;
    else {
      const hardReset = (rt.connected || Boolean(rt.deviceId || rt.deviceName)) && !matchesTarget(rt, target);
      rt.lastAttemptAt = rt.deps.now();
      rt.status = 'Reconnecting…';
      changed(rt);
      await connectSelected(rt, { fromWatchdog: true, resetFirst: hardReset, stabilizeMs: TIMING.stabilizeMs, target });
    }
  } finally {
    rt.reconnectInFlight = false;
    changed(rt);
  }
}

export async function connectSelected(
  rt,
  { fromWatchdog = false, resetFirst = false, stabilizeMs = TIMING.stabilizeMs, target: explicit = '' } = {},
) {
  const { storage } = rt.deps;
  const sel = settingsOf(rt).selected;
  const target = explicit || (sel && selectionBle(rt) ? resolveBleTarget(rt, sel) : sel);
  if (!target) {
    rt.status = 'No device';
    changed(rt);
    return;
  }
  const device = rt.devices.find((d) => d.id === target) ?? rt.devices.find((d) => d.id === sel) ?? null;
  const ble = isBleId(target) || selectionBle(rt) || isBleLike(device);
  await ensureListeners(rt, scheduleReconnectCheck);
  resetGate(rt.gate);
  if (resetFirst && (rt.connected || rt.deviceName)) {
    openGrace(rt);
    // a device that is gone already refuses the disconnect: the connect below is what counts
    await invokeOp(rt, OPERATIONS.disconnect()).catch(() => undefined);
  }
  try {
    const st = readStatusReply(
      await invokeOp(rt, ble ? OPERATIONS.connectBle(target) : OPERATIONS.connect(target, device?.name)),
    );
    Object.assign(rt, {
      connected: st.connected,
      deviceName: st.name || device?.name || target,
      deviceId: st.id || target,
      transport: st.transport,
      status: st.connected ? 'Connected' : 'Error',
    });
    if (st.connected) {
      resetGate(rt.gate);
      saveLatencyProfile(storage, target, { transport: rt.transport });
      await pushLatencyProfile(rt, target);
      rt.stabilizingUntil = rt.deps.now() + stabilizeMs;
      setSetting(storage, MIDI_KEYS.reconnectArmed, '1');
      if (ble && target !== sel) setSetting(storage, MIDI_KEYS.selectedInput, target);
      if (ble) rememberBleIdentity(storage, target, rt.deviceName);
      autoTranspose(rt);
    } else if (!fromWatchdog) setSetting(storage, MIDI_KEYS.reconnectArmed, '1');
  } catch (err) {
    Object.assign(rt, {
      connected: false,
      deviceName: '',
      deviceId: '',
      transport: 'unknown',
      status: device ? 'Error' : WAITING,
    });
    if (!fromWatchdog) setSetting(storage, MIDI_KEYS.reconnectArmed, '1');
    console.warn('MIDI connect failed:', err);
  }
  changed(rt);
}

export async function disconnectCurrent(rt, { keepArmed = false, silent = false } = {}) {
  if (!keepArmed) setSetting(rt.deps.storage, MIDI_KEYS.reconnectArmed, '0');
  openGrace(rt);
  resetGate(rt.gate);
  // a refused disconnect leaves nothing to undo: the page forgets the device either way
  await invokeOp(rt, OPERATIONS.disconnect()).catch(() => undefined);
  Object.assign(rt, { connected: false, deviceName: '', deviceId: '', transport: 'unknown' });
  rt.status = keepArmed && settingsOf(rt).selected ? WAITING : 'No device';
  if (!silent) changed(rt);
}

export async function pushLatencyProfile(rt, deviceId) {
  const profile = readLatencyProfile(rt.deps.storage, deviceId);
  const listed = rt.devices.find((d) => d.id === deviceId);
  const transport = profile.transport !== 'unknown' ? profile.transport : (listed?.transport ?? 'unknown');
  try {
    await invokeOp(
      rt,
      OPERATIONS.pushProfile({
        deviceId,
        offsetMs: profile.user_offset_ms,
        transportOverride: profile.transport_override,
        transport,
      }),
    );
    return true;
  } catch (error) {
    report('latency profile', error);
    return false;
  }
}
