// The player record, the play generation, the started-node registry, the app tempo and the BPM field.
import { changePiece, changeSong } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { transportPlaying } from '../core/transport.js';
import { attempt } from '../core/report.js';
import { getCurrentPlayheadSec } from './seek.js';
import { nextPlayGen, samePlayGen } from './play_gen.js';
import { secondsToTicks, tempoUsFromBpm, ticksToSeconds } from '../core/song_time.js';
import { BPM_DEFAULT, clampBpm } from '../core/tempo.js';

const FIELD_TITLE_IDLE = 'Tempo (BPM)';
const FIELD_TITLE_LOCKED = 'Stoppe la lecture avant de changer le tempo';

export function newPlayerRecord() {
  return {
    ctx: null,
    nodes: [],
    timer: null,
    raf: null,
    offsetSec: 0,
    durSec: 0,
    gain: null,
    masterVol: 0.25,
    playGen: 0,
  };
}

export function isPlaybackActive(win) {
  const ctx = win.midiPreviewState?.ctx;
  return Boolean(ctx) && ctx.state !== 'closed';
}

export const isPlaying = (win) => transportPlaying(win);

function bumpPlayGen(win) {
  const st = win.midiPreviewState;
  try {
    st.playGen = nextPlayGen(st.playGen) >>> 0;
  } catch {
    /* a record that refuses the write starts a new generation at 1 */
    st.playGen = 1;
  }
  return st.playGen | 0;
}

export function trackMidiNode(win, node, cleanup) {
  if (!node) return null;
  const st = win.midiPreviewState;
  const entry = { osc: node, cleanup: typeof cleanup === 'function' ? cleanup : null };
  st.nodes.push(entry);
  const before = node.onended;
  node.onended = (ev) => {
    attempt('player_state: call', () => typeof before === 'function' && before.call(node, ev));
    const i = st.nodes.indexOf(entry);
    if (i >= 0) st.nodes.splice(i, 1);
    attempt('player_state: cleanup', () => entry.cleanup?.());
    attempt('player_state: disconnect', () => node.disconnect());
  };
  return entry;
}

export function syncTempoUI(win) {
  const field = byId(win, 'appBpmInput');
  if (field) {
    field.value = String(win.appTempoBpm);
    const locked = isPlaybackActive(win);
    field.disabled = locked;
    field.title = locked ? FIELD_TITLE_LOCKED : FIELD_TITLE_IDLE;
  }
  const metro = byId(win, 'metroBpm');
  if (metro) metro.value = String(win.appTempoBpm);
}

export function setAppTempoBpm(win, bpm) {
  const v = clampBpm(bpm);
  if (v === null) {
    syncTempoUI(win);
    return;
  }
  if (isPlaybackActive(win)) {
    const ticks = attempt('player_state: midiSecondsToTicks', () => win.midiSecondsToTicks(getCurrentPlayheadSec(win)));
    win.__tempoPendingTicks = Number.isFinite(ticks) ? ticks : null;
    win.__tempoPending = true;
    attempt('player_state: stopMidiPreview', () => win.stopMidiPreview());
  }
  win.appTempoBpm = v;
  attempt('player_state: tempoUs', () => changeSong(win, { tempoUs: tempoUsFromBpm(v) }, 'tempo'));
  win.__seqTempoDirty = true;
  syncTempoUI(win);
}

function bindBpmField(win) {
  const field = byId(win, 'appBpmInput');
  if (!field) return;
  field.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter') return;
    ev.preventDefault();
    field.blur();
  });
  field.addEventListener('focus', () => attempt('player_state: select', () => field.select()));
  field.addEventListener('blur', () => win.setAppTempoBpm(field.value, 'user'));
}

/** Installs the player record and its window-level names; the BPM field is bound when present. */
export function installPlayerState(win) {
  changePiece(win, { midiPreviewState: newPlayerRecord(), lastTrackIdx: null }, 'start');
  Object.assign(win, {
    userSeeking: false,
    appTempoBpm: BPM_DEFAULT,
    __tempoPending: false,
    __tempoPendingTicks: null,
    __tvBumpMidiPlayGen: () => bumpPlayGen(win),
    __tvGetMidiPlayGen: () =>
      Number.isFinite(Number(win.midiPreviewState.playGen)) ? win.midiPreviewState.playGen | 0 : 0,
    __tvIsMidiPlayGenAlive: (gen) => samePlayGen(gen, win.midiPreviewState.playGen),
    __tvTrackMidiNode: (node, cleanup) => trackMidiNode(win, node, cleanup),
    __clampBpm: clampBpm,
    __isPlaybackActive: () => isPlaybackActive(win),
    __isPlaying: () => isPlaying(win),
    __syncTempoUI: () => syncTempoUI(win),
    setAppTempoBpm: (bpm) => setAppTempoBpm(win, bpm),
    midiTicksToSeconds: (ticks) => ticksToSeconds(ticks, win.midiData),
    midiSecondsToTicks: (sec) => secondsToTicks(sec, win.midiData),
  });
  bindBpmField(win);
  win.setTimeout(() => syncTempoUI(win), 0);
}
