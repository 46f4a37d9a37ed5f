// The MIDI mixer window: per-track mute and volume of the loaded song, and by context menu a restart with a track
// as viewer track, a rename and a removal. The record `__midiMixerState` is what every engine reads.
import { setDetailed, setViewerTrack } from '../core/piece.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import {
  buildSequenceFromTrack,
  nextVisibleTrackIndex,
  populateMidiTracks,
  rememberMixerState,
  visibleTrackIndexes,
} from '../core/midi_tracks.js';
import { applyLiveMix, seqSetFollowFromTime } from '../core/player_steps.js';
import { buildRow, displayName, ensureEntry } from './mixer_rows.js';
import { createTrackMenu } from './mixer_menu.js';
import { askConfirm, askText } from '../core/ask.js';
import { isWindowOpen } from '../core/window_frame.js';
import { setStatus } from '../core/status.js';
import { refreshPlayPauseUI } from '../core/transport.js';
import { showSeek } from '../core/seek_bar.js';
import { byId as $ } from '../core/dom.js';

export function mixerState(win) {
  const s = win.__midiMixerState;
  if (!s || typeof s !== 'object' || !s.tracks || typeof s.tracks !== 'object') {
    win.__midiMixerState = { viewerTrack: s?.viewerTrack ?? null, tracks: {} };
  }
  return win.__midiMixerState;
}

const removed = (win, idx) => mixerState(win).tracks[idx]?.removed === true;
const listed = (win) => (win.midiData?.tracks ?? []).map((_, i) => i).filter((i) => !removed(win, i));
const save = (win, reason) => rememberMixerState(win, reason || 'mixer-edit');
const live = (win) => applyLiveMix(win);
const isShown = (win) => isWindowOpen($(win, 'midiMixerModal'));

function chooseViewer(win, rows) {
  const s = mixerState(win);
  const v = $(win, 'midiTrackSelect')?.value;
  if (v !== undefined && v !== '' && Number.isFinite(Number(v)) && !removed(win, Number(v))) s.viewerTrack = Number(v);
  if ((s.viewerTrack === null || removed(win, s.viewerTrack)) && rows.length) {
    const near = nextVisibleTrackIndex(win, 0);
    s.viewerTrack = Number.isInteger(near) && near >= 0 ? near : rows[0];
  }
}

function fillViewerSelect(win, rows) {
  const sel = $(win, 'midiMixerViewerSelect');
  if (!sel) return;
  const doc = win.document;
  if (!rows.length) {
    const o = doc.createElement('option');
    o.textContent = 'No track';
    o.disabled = true;
    return void sel.replaceChildren(o);
  }
  sel.replaceChildren(
    ...rows.map((i) => {
      const o = doc.createElement('option');
      o.value = String(i);
      o.textContent = displayName(win, i);
      return o;
    }),
  );
  sel.value = String(mixerState(win).viewerTrack);
}

export function createMixer(win) {
  const menu = createTrackMenu(win, (action, idx) => attempt('mixer: step', () => actions[action](idx)));
  const handlers = {
    mute(idx, on) {
      ensureEntry(mixerState(win), idx, false).mute = on;
      save(win, 'mixer-mute');
      live(win);
      setStatus(win, `Mixer: ${displayName(win, idx)} -> ${on ? 'Muted' : 'Unmuted'}`);
    },
    volume(idx, v) {
      ensureEntry(mixerState(win), idx, false).vol = v;
      save(win, 'mixer-volume');
      live(win);
    },
    menu: (idx, e) => menu.open(idx, e.clientX ?? 0, e.clientY ?? 0),
  };

  function refresh() {
    attempt('mixer: midiMixerTrackList', () => {
      const list = $(win, 'midiMixerTrackList');
      const s = mixerState(win);
      const rows = win.midiData ? listed(win) : [];
      chooseViewer(win, rows);
      fillViewerSelect(win, rows);
      for (const i of rows) ensureEntry(s, i, s.viewerTrack === i);
      if (!list) return;
      if (!rows.length) return void (list.textContent = 'No MIDI loaded.');
      list.replaceChildren(...rows.map((i) => buildRow(win, i, s, handlers)));
    });
  }

  function refreshTrackSelectors(idx) {
    populateMidiTracks(win);
    const sel = $(win, 'midiTrackSelect');
    if (sel) sel.value = [...sel.options].some((o) => o.value === String(idx)) ? String(idx) : '';
    mixerState(win).viewerTrack = Number.isInteger(idx) && idx >= 0 ? idx : null;
    refresh();
    call(win, 'updateViewerHeader');
  }

  function syncViewerTrackVisual(idx, sec) {
    if (!Number.isFinite(idx)) return;
    const shown = (id) => {
      const el = $(win, id);
      return Boolean(el && el.style.display !== 'none' && !el.hidden);
    };
    if (shown('viewerHome') || shown('viewerScales')) return;
    if (!['sequence', 'fingering'].includes(win.__viewerMode) && !shown('canvasWrap')) return;
    const built = buildSequenceFromTrack(win, idx);
    if (!built?.detailed?.length) return;
    setDetailed(win, built.detailed, 'mixer-viewer-track');
    win.seqAnchorStartTicks = built.detailed[0].startTicks ?? 0;
    const text = $(win, 'noteSequence');
    if (text) text.value = built.text.join(' ');
    $(win, 'applySequence')?.click();
    seqSetFollowFromTime(win, sec);
  }

  function restartUsingTrack(index) {
    let idx = removed(win, index) ? nextVisibleTrackIndex(win, index) : index;
    const sel = $(win, 'midiTrackSelect');
    if (!Number.isInteger(idx) || idx < 0 || !sel) return;
    menu.close();
    call(win, 'stopMidiPreview');
    win.__tvPendingPlaybackNav = null;
    attempt('mixer: value', () => {
      $(win, 'midiSeek').value = '0';
    });
    refreshTrackSelectors(idx);
    sel.value = String(idx);
    sel.dispatchEvent(new win.Event('change', { bubbles: true }));
    idx = Number(sel.value);
    mixerState(win).viewerTrack = idx;
    save(win, 'mixer-restart-track');
    attempt('mixer: value', () => {
      $(win, 'midiMixerViewerSelect').value = String(idx);
    });
    call(win, 'updateViewerHeader');
    $(win, 'midiValidateBtn')?.click();
    syncViewerTrackVisual(idx, 0);
    showSeek(win, 0, 0);
    setViewerTrack(win, idx, 'mixer-restart-track');
    attempt('mixer: offsetSec', () =>
      Object.assign(win.midiPreviewState, {
        offsetSec: 0,
        isPaused: false,
        seekChangedWhilePaused: false,
        forceOffsetTicks: null,
      }),
    );
    call(win, 'previewTrack', idx);
    refreshPlayPauseUI(win);
    setStatus(win, `Restart using track: ${displayName(win, idx)}`);
    refresh();
  }

  const actions = {
    restart: restartUsingTrack,
    rename: (i) => renameTrack(win, i, refreshTrackSelectors),
    remove: (i) => removeTrack(i),
  };

  function removeTrack(idx) {
    const name = displayName(win, idx);
    const text = `Remove "${name}" from this MIDI?`;
    const doRemove = () => attempt('mixer: applyRemove', () => applyRemove(idx, name));
    askConfirm(win, text, doRemove, { title: 'Remove track', okText: 'Remove', cancelText: 'Cancel' });
  }

  function applyRemove(idx, name) {
    const s = mixerState(win);
    Object.assign(ensureEntry(s, idx, false), { removed: true, mute: true, vol: 0 });
    const sel = $(win, 'midiTrackSelect');
    const wasSelected = sel?.value === String(idx) || s.viewerTrack === idx || win.lastTrackIdx === idx;
    const visible = visibleTrackIndexes(win) ?? [];
    const next = visible.length ? nextVisibleTrackIndex(win, idx) : -1;
    save(win, 'mixer-remove-track');
    live(win);
    if (Number.isInteger(next) && next >= 0) {
      s.viewerTrack = next;
      refreshTrackSelectors(next);
      if (wasSelected) {
        if (win.midiPreviewState?.ctx) restartUsingTrack(next);
        else {
          sel.value = String(next);
          sel.dispatchEvent(new win.Event('change', { bubbles: true }));
          $(win, 'midiValidateBtn')?.click();
          syncViewerTrackVisual(next, 0);
          setViewerTrack(win, next, 'mixer-remove-track');
          refresh();
        }
      }
    } else {
      call(win, 'stopMidiPreview');
      setViewerTrack(win, null, 'mixer-remove-track');
      s.viewerTrack = null;
      refreshTrackSelectors(null);
      showSeek(win, 0, 0);
    }
    setStatus(win, `Track removed: ${name}`);
  }

  return { refresh, restartUsingTrack, removeTrack, menu, isShown: () => isShown(win) };
}

function renameTrack(win, idx, refreshTrackSelectors) {
  const s = mixerState(win);
  const track = win.midiData?.tracks?.[idx];
  const def = String(track?.name ?? '').trim() || `Track ${idx + 1}`;
  const current = s.tracks[idx]?.name || def;
  const done = (value) =>
    attempt('mixer: trim', () => {
      const t = String(value ?? '').trim();
      if (value === null || value === undefined || !t) return;
      ensureEntry(s, idx, false).name = t.toLowerCase() === def.toLowerCase() ? '' : t;
      save(win, 'mixer-rename-track');
      const sel = $(win, 'midiTrackSelect');
      refreshTrackSelectors(sel && sel.value !== '' ? Number(sel.value) : idx);
      setStatus(win, `Track renamed: ${displayName(win, idx)}`);
    });
  askText(win, {
    title: 'Rename track',
    label: 'Track name',
    value: current,
    placeholder: def,
    okText: 'Save',
    cancelText: 'Cancel',
  }).then(done);
}
