// Hand entry on the page: its predicates, REC with its count-down, guards and watch, the wrappers that end a
// recording when playback starts or hand entry is left, and the Instrument Setup window's presentation.
import { pollWhileAwake } from '../core/awake.js';
import { bindAll, wrap } from '../core/surface.js';
import { attempt } from '../core/report.js';
import { onDomReady } from '../core/startup.js';
import {
  handEntryPlaybackActive,
  handEntryPlaybackPaused,
  instrumentConnected,
  isHandEntryContext,
} from './context.js';
import {
  ACTIVE_PHASES,
  cancelCountdown,
  hardReset,
  pauseRecording,
  recState,
  shouldCaptureLiveInput,
} from './rec_state.js';
import { recButton, updateRecButtonUi } from './rec_button.js';
import { onRecClick } from './rec_click.js';
import { bindTransportGuards } from './transport_guards.js';
import { bindPanels } from './panels.js';
import { watchReducedFloat } from './reduced_float.js';
import { setSetupNeighbours } from '../frame/dock.js';
import { setStatus } from '../core/status.js';

export const WATCH_MS = 250;

function afterContextChange(win) {
  if (!isHandEntryContext(win)) {
    if (recState(win).phase !== 'idle') hardReset(win, 'context-loss');
    else updateRecButtonUi(win);
  } else {
    updateRecButtonUi(win);
  }
}

function ensureButton(win) {
  const btn = recButton(win);
  if (btn && !btn.__tvRecBound) {
    btn.__tvRecBound = true;
    btn.addEventListener(
      'click',
      (ev) => {
        ev.preventDefault();
        ev.stopPropagation();
        onRecClick(win).catch((error) =>
          attempt('REC click', () => {
            throw error;
          }),
        );
      },
      true,
    );
  }
  bindTransportGuards(win);
}

export function watchTick(win) {
  ensureButton(win);
  const { phase } = recState(win);
  if (!isHandEntryContext(win)) return afterContextChange(win);
  const connected = instrumentConnected(win);
  if (phase === 'recording' && !connected) return pauseRecording(win, 'disconnect');
  if (phase === 'countdown' && !connected) {
    cancelCountdown(win);
    return setStatus(win, 'Instrument MIDI perdu avant le départ de REC.');
  }
  return updateRecButtonUi(win);
}

/** `nudge` syncs the wide dock now: left, hand entry gives the viewer its width back in the frame in which the view
 * changes otherwise (the header), so that the tiles are fitted to the new size once, not once for each change.
 * `float` syncs the float beside the viewer at the next frame, once the view's switch is laid out. */
function wrapNeighbours(win, nudge, float) {
  const after = (next, ...args) => {
    const out = next(...args);
    attempt('REC after context change', () => afterContextChange(win));
    attempt('hand entry window sync', nudge);
    attempt('hand entry float', float);
    return out;
  };
  wrap(win, '__tvSetMidiSource', after, 'rec');
  wrap(win, 'updateViewerHeader', after, 'rec');
  wrap(
    win,
    'previewTrack',
    (next, ...args) => {
      if (ACTIVE_PHASES.has(recState(win).phase)) attempt('REC before playback', () => hardReset(win, 'preview-track'));
      return next(...args);
    },
    'rec',
  );
}

export function installHandEntry(win) {
  recState(win);
  win.__tvVezezoDoriLiveCaptureState ??= { clockTicks: 0, lastPerfMs: null, active: null };
  bindAll(win, {
    __tvIsVezezoDoriContext: () => isHandEntryContext(win),
    __tvIsVezezoDoriPlaybackActive: () => handEntryPlaybackActive(win),
    __tvIsVezezoDoriPlaybackPaused: () => handEntryPlaybackPaused(win),
    __tvVezezoDoriShouldCaptureLiveInput: () => shouldCaptureLiveInput(win),
  });
  onDomReady(win, () => {
    const p = bindPanels(win);
    const float = attempt(
      'hand entry float',
      () => watchReducedFloat(win),
      () => {},
    );
    wrapNeighbours(win, p.nudge, float);
    bindAll(win, {
      __tvSyncVezezoDoriCarnettoPanels: p.panels,
      __tvSyncVezezoDoriCarnettoSectionTitles: p.titles,
      __tvQueueSyncVezezoDoriCarnettoSectionTitles: p.queueTitles,
      __tvSyncVezezoDoriDockNudge: p.nudge,
      __tvQueueSyncVezezoDoriDockNudge: p.queueNudge,
    });
    setSetupNeighbours(win, { panels: p.panels, queueTitles: p.queueTitles });
    watchTick(win);
    win.__tvVezezoDoriRecWatchTimer = pollWhileAwake(win, () => attempt('REC watch', () => watchTick(win)), WATCH_MS);
  });
}
