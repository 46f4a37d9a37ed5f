// The page's instrument-input record and its event side: notes handled once by sequence number, the poll of
// the last event, status and device-list events. Timers, clock, commands and listeners are all injected.
import { EVENT_ROUTES, OPERATIONS, invokeFirstSuccessful } from './commands.js';
import { readDeviceList, readStatusReply, selectionIsBleLike, isBleLike } from './devices.js';
import { admitEvent, admitPolled, createNoteGate } from './note_gate.js';
import { MIDI_KEYS, applyAutoTranspose, readSettings, setSetting } from './settings.js';
import { midiName } from './scorer_math.js';

export const POLL_MS = 60;
export const WAITING = 'Waiting for device…';

/**
 * deps: storage, invoke(cmd, args), listen(event, handler) or null, timers {setTimeout, clearTimeout,
 * setInterval, clearInterval}, now() in ms, onNoteOn(note, velocity, event), onNoteOff(note, event), onChange(),
 * onPoll() at each tick of the event poll.
 */
export function createRuntime(deps) {
  return {
    deps,
    devices: [],
    connected: false,
    status: 'No device',
    deviceName: '',
    deviceId: '',
    transport: 'unknown',
    lastNote: '—',
    gate: createNoteGate(),
    lastAttemptAt: -Infinity,
    lastRefreshAt: -Infinity,
    stabilizingUntil: -Infinity,
    graceOpen: false,
    reconnectInFlight: false,
    pollInFlight: false,
    hotplugInFlight: false,
    listenersReady: false,
    watchdog: null,
    timers: { poll: null, watchdog: null, reconnect: null, startup: [] },
  };
}

export const settingsOf = (rt) => readSettings(rt.deps.storage);
export const reconnectWanted = (rt) => {
  const s = settingsOf(rt);
  return s.armed && Boolean(s.selected);
};
export const inWindow = (rt) => rt.graceOpen || rt.reconnectInFlight || rt.deps.now() < rt.stabilizingUntil;
export const selectionBle = (rt) => selectionIsBleLike(rt.devices, settingsOf(rt).selected);
export const invokeOp = (rt, attempts) => invokeFirstSuccessful(rt.deps.invoke, attempts);

/** The event poll runs only while an instrument is connected: without one there is no event to fetch. */
export function syncPoll(rt) {
  const { timers } = rt.deps;
  if (rt.connected && rt.timers.poll === null) {
    rt.timers.poll = timers.setInterval(() => {
      rt.deps.onPoll?.();
      pollLastMidiEvent(rt);
    }, POLL_MS);
  } else if (!rt.connected && rt.timers.poll !== null) {
    timers.clearInterval(rt.timers.poll);
    rt.timers.poll = null;
  }
}

/**
 * Whether the reconnect watchdog has work: an instrument to keep or to reconnect, or no backend events to learn of
 * a change from. Without these its tick asks nothing, and a status or device event is what gives it work again.
 */
export const watchdogNeeded = (rt) => rt.connected || reconnectWanted(rt) || !rt.listenersReady;

/** The watchdog's timer (once started: rt.watchdog, reconnect.js) runs only while the watchdog has work. */
export function syncWatchdog(rt) {
  const dog = rt.watchdog;
  if (!dog) return;
  const { timers } = rt.deps;
  const needed = watchdogNeeded(rt);
  if (needed && rt.timers.watchdog === null) rt.timers.watchdog = timers.setInterval(dog.tick, dog.every());
  else if (!needed && rt.timers.watchdog !== null) {
    timers.clearInterval(rt.timers.watchdog);
    rt.timers.watchdog = null;
  }
}

/**
 * Every change of the record: the poll follows the connection, the display is refreshed (which may adopt a
 * selection), then the watchdog follows what is to be kept.
 */
export function changed(rt) {
  syncPoll(rt);
  rt.deps.onChange?.();
  syncWatchdog(rt);
}

export function connectedDevice(rt) {
  if (rt.connected || rt.deviceId || rt.deviceName) {
    return { id: rt.deviceId, name: rt.deviceName, transport: rt.transport };
  }
  const sel = settingsOf(rt).selected;
  return rt.devices.find((d) => d.id === sel) ?? null;
}

export function autoTranspose(rt) {
  const device = connectedDevice(rt);
  return device ? applyAutoTranspose(rt.deps.storage, device) : false;
}

/** A pushed event; the poll's events are let through by `admitPolled` instead. */
export function handleMidiEvent(rt, payload, forcedType) {
  const ev = { ...(payload && typeof payload === 'object' ? payload : {}) };
  if (!ev.event_type && forcedType) ev.event_type = forcedType;
  if (!admitEvent(rt.gate, ev.seq, inWindow(rt))) return false;
  return handleAdmitted(rt, ev);
}

function handleAdmitted(rt, ev) {
  if (ev.device_name || ev.device_id) {
    rt.deviceName = String(ev.device_name ?? rt.deviceName);
    rt.deviceId = String(ev.device_id ?? rt.deviceId);
    if (ev.transport) rt.transport = String(ev.transport);
  }
  const hasNote = typeof ev.note === 'number';
  if (hasNote) {
    rt.lastNote = `${midiName(ev.note)} (${ev.note}) vel ${Number(ev.velocity) || 0}`;
    changed(rt);
  }
  if (!hasNote) return true;
  if (ev.event_type === 'note_on' && Number(ev.velocity) > 0) rt.deps.onNoteOn?.(ev.note, ev.velocity, ev);
  else if (ev.event_type === 'note_on' || ev.event_type === 'note_off') rt.deps.onNoteOff?.(ev.note, ev);
  return true;
}

export async function pollLastMidiEvent(rt) {
  if (rt.pollInFlight) return;
  rt.pollInFlight = true;
  try {
    const reply = await invokeOp(rt, OPERATIONS.lastEvent());
    const ev = reply?.event;
    if (ev && admitPolled(rt.gate, ev.seq, inWindow(rt))) handleAdmitted(rt, { ...ev });
  } catch {
    /* the pushed events carry the notes; a failed poll is retried at the next tick */
  } finally {
    rt.pollInFlight = false;
  }
}

/** Status from the backend. `requestCheck(rt, ms)` asks for a reconnect check. */
export function handleStatusEvent(rt, payload, requestCheck) {
  const st = readStatusReply(payload);
  const wanted = reconnectWanted(rt);
  if (!st.connected && inWindow(rt)) {
    if (st.name) rt.deviceName = st.name;
    if (st.id) rt.deviceId = st.id;
    rt.transport = st.transport;
    rt.status = rt.connected || st.name || st.id ? 'Connected' : wanted ? WAITING : rt.status;
    changed(rt);
    return;
  }
  Object.assign(rt, {
    connected: st.connected,
    status: st.status,
    deviceName: st.name,
    deviceId: st.id,
    transport: st.transport,
  });
  if (st.connected) {
    cancelStartupPasses(rt);
    autoTranspose(rt);
  }
  if (st.error) rt.status = 'Error';
  if (!st.connected && wanted) {
    rt.status = WAITING;
    requestCheck(rt, selectionBle(rt) ? 1200 : 450);
  }
  changed(rt);
}

export function handleDevicesUpdated(rt, payload, requestCheck) {
  rt.devices = readDeviceList(payload);
  const wanted = reconnectWanted(rt);
  const only = rt.devices.length === 1 ? rt.devices[0] : null;
  if (wanted && selectionBle(rt) && only && only.id && isBleLike(only)) {
    setSetting(rt.deps.storage, MIDI_KEYS.selectedInput, only.id);
  }
  changed(rt);
  if (wanted) requestCheck(rt, 40);
}

export function cancelStartupPasses(rt) {
  for (const id of rt.timers.startup) rt.deps.timers.clearTimeout(id);
  rt.timers.startup = [];
}

/** Registers the backend listeners once; retried at the next call while the event interface is missing. */
export async function ensureListeners(rt, requestCheck) {
  if (rt.listenersReady || typeof rt.deps.listen !== 'function') return;
  rt.listenersReady = true;
  const handlers = {
    note: (route) => (e) => handleMidiEvent(rt, e?.payload, route.type),
    status: (route) => (e) => handleStatusEvent(rt, { ...route.defaults, ...(e?.payload ?? {}) }, requestCheck),
    devices: () => (e) => handleDevicesUpdated(rt, e?.payload, requestCheck),
  };
  for (const route of EVENT_ROUTES) {
    try {
      await rt.deps.listen(route.event, handlers[route.kind](route));
    } catch {
      /* a listener that cannot be registered is skipped */
    }
  }
}
