// Start of the instrument input on the page: the runtime bound to the window, the score card, the Settings
// section, the event poll, the reconnect watchdog and the window-level names of the live area.
import { onDomReady } from '../core/startup.js';
import { report } from '../core/report.js';
import { getHost } from '../boot/host.js';
import { createHud, writeHud } from './hud.js';
import {
  autoTranspose,
  cancelStartupPasses,
  changed,
  createRuntime,
  handleMidiEvent,
  reconnectWanted,
} from './runtime.js';
import { refreshConnectionStatus, refreshDevices, scheduleReconnectCheck, startWatchdog } from './reconnect.js';
import { classifyAndScore, resetScoreState, runTimeline } from './scorer.js';
import { emptyScoreState } from './scorer_math.js';
import { readSettings, writeDefaultSettings } from './settings.js';
import { createSettingsSection, drawSettingsSection } from './settings_section.js';
import { bindControls } from './controls.js';
import { bindScorePopups } from './popups.js';
import { startPieceGrade } from './grade_page.js';
import { appendLiveNote, applyNoteToFingering, finishLiveNote, installCapture } from './capture.js';

const STARTUP_PASSES_MS = [120, 900, 2200, 4200, 7000];

function hostDeps(win) {
  return {
    invoke: (cmd, args) => {
      const invoke = getHost(win)?.core?.invoke;
      if (typeof invoke !== 'function') return Promise.reject(new Error('no command bridge'));
      return invoke(cmd, args);
    },
    listen: getHost(win)?.event?.listen ? (event, handler) => getHost(win).event.listen(event, handler) : null,
  };
}

export function createLive(win) {
  const live = { score: emptyScoreState() };
  live.refresh = () => {
    autoTranspose(live.rt);
    drawSettingsSection(win.document, live.rt);
    writeHud(win.document, live.score, readSettings(win.localStorage).enabled);
  };
  live.resetScore = () => resetScoreState(live);
  live.rt = createRuntime({
    storage: win.localStorage,
    ...hostDeps(win),
    timers: {
      setTimeout: (f, ms) => win.setTimeout(f, ms),
      clearTimeout: (id) => win.clearTimeout(id),
      setInterval: (f, ms) => win.setInterval(f, ms),
      clearInterval: (id) => win.clearInterval(id),
    },
    now: () => win.performance?.now?.() ?? Date.now(),
    onNoteOn: (note, velocity, event) => {
      classifyAndScore(win, live, note, event);
      applyNoteToFingering(win, note);
      appendLiveNote(win, note, velocity, event);
    },
    onNoteOff: (note, event) => finishLiveNote(win, note, event),
    onChange: () => live.refresh(),
    // While an instrument is connected, a run is seen at the poll's first tick, before its audio clock can drift.
    onPoll: () => runTimeline(win, live),
  });
  return live;
}

function startStartupPasses(live) {
  const { rt } = live;
  const s = readSettings(rt.deps.storage);
  if (!s.armed || !s.selected.toLowerCase().startsWith('ble-midi::')) return;
  rt.timers.startup = STARTUP_PASSES_MS.map((ms) =>
    rt.deps.timers.setTimeout(async () => {
      const now = readSettings(rt.deps.storage);
      if (rt.connected || !now.armed || !now.selected.toLowerCase().startsWith('ble-midi::')) {
        cancelStartupPasses(rt);
        return;
      }
      await refreshDevices(rt, { silent: true });
      await refreshConnectionStatus(rt, { silent: true });
      if (reconnectWanted(rt)) scheduleReconnectCheck(rt, 90);
      changed(rt);
    }, ms),
  );
}

export async function startLive(win, live) {
  const doc = win.document;
  const { rt } = live;
  if (createSettingsSection(doc)) {
    bindControls(doc, live);
    writeDefaultSettings(rt.deps.storage);
  }
  createHud(doc);
  bindScorePopups(win);
  startPieceGrade(win);
  live.refresh();
  await refreshDevices(rt).catch((error) => report('MIDI device list', error));
  await refreshConnectionStatus(rt).catch((error) => report('MIDI connection status', error));
  startWatchdog(rt);
  if (reconnectWanted(rt)) {
    scheduleReconnectCheck(rt, 120);
    startStartupPasses(live);
  }
  changed(rt);
}

export function installLive(win) {
  const live = createLive(win);
  installCapture(win);
  Object.assign(win, {
    __tvLive: live,
    __tvMidiHandleEvent: (payload, type) => handleMidiEvent(live.rt, payload, type),
    classifyAndScore: (note, event) => classifyAndScore(win, live, note, event),
    resetScoreState: () => resetScoreState(live),
  });
  onDomReady(
    win,
    () => {
      startLive(win, live).catch((error) => report('live input start', error));
    },
    'live input',
  );
  return live;
}
