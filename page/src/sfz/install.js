// Binds the sfz area's window-level names: the instrument parser, the sample engine and the voices, and starts the
// voices when the document has been parsed.
import { bindAll, bindState } from '../core/surface.js';
import { attempt, attemptAsync } from '../core/report.js';
import { onDomReady } from '../core/startup.js';
import { dbToGain, parseOps, stripComments } from './opcodes.js';
import { newParseState, parseFile } from './parser.js';
import { buildPatch, pickRegion } from './regions.js';
import { readBytes, readText } from './sources.js';
import { loadCfg } from './config.js';
import { createSfzState } from './state.js';
import { createSfzEngine } from './engine.js';
import { hasPermission } from './handles.js';
import { createVoices } from './voices.js';
import { createRowsUi } from './rows.js';
import { bindAdvancedVoices, makeRowsCollapsible } from './adv_window.js';
import { installSfzStyle } from './style.js';
import { giveSfzParts } from './parts.js';

/** Failures inside the engine's calls decline the note: the SoundFont plays it. */
const declining =
  (fn) =>
  (...args) => {
    try {
      return fn(...args) === true;
    } catch {
      /* a note the sampled voices cannot take goes to the SoundFont */
      return false;
    }
  };

export function installSfz(win) {
  const storage = attempt('sampled voices: local storage', () => win.localStorage, null);
  const state = createSfzState(loadCfg(storage));
  let voices = null;
  const engine = createSfzEngine({
    state,
    clock: win,
    readText: (source, rel) => readText(win, source, rel),
    readBytes: (source, rel) => readBytes(win, source, rel),
    hasPermission,
    mixer: () => win.__midiMixerState ?? null,
    sendBus: () => win.midiPreviewState?.fxSendBus ?? null,
    warmup: (kind) => voices?.warmup(kind),
  });
  const ui = createRowsUi(win, state);
  voices = createVoices({ win, state, storage, engine, ui });
  ui.bindWith(voices);
  const shouldUse = declining(engine.shouldUse);
  const schedule = declining(engine.schedule);
  giveSfzParts(win, { state, shouldUse, schedule, stopAll: engine.stopAll });
  bindState(win, '__tvSfz', { get: () => state });
  bindAll(win, {
    __tvSfzStripComments: stripComments,
    __tvSfzParseOps: parseOps,
    __tvSfzParseFile: (source, rel, parse = newParseState()) => parseFile((p) => readText(win, source, p), rel, parse),
    __tvSfzBuildPatch: buildPatch,
    __tvSfzPickRegion: pickRegion,
    __tvSfzDbToGain: dbToGain,
    __tvSfzShouldUse: shouldUse,
    __tvSfzSchedule: schedule,
    __tvSfzLoadPatch: (kind) => engine.loadPatch(kind),
    __tvSfzTryAutoProgram: (kind) => voices.tryAutoProgram(kind),
    __tvSfzRefreshPrograms: (kind) => voices.refreshPrograms(kind),
    __tvSfzPickFiles: (kind, files) => voices.pickFiles(kind, files),
  });
  onDomReady(
    win,
    () => {
      installSfzStyle(win.document);
      bindAdvancedVoices(win);
      attemptAsync('sampled voices start-up', () => voices.init());
      win.setTimeout(() => attempt('collapsible voice rows', () => makeRowsCollapsible(win)), 0);
    },
    'sampled voices',
  );
  return { state, engine, voices };
}
