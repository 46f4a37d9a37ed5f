// The player bar's handlers: Play/Pause, back to start, the seek slider, speed, volume, track and transpose
// selects, the hidden Validate button, and Space outside text fields.
import { byId, isTextField } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { bindPlayButton, loopBounds } from './play_button.js';
import { parseTimeLabelToSec } from '../core/seek_math.js';
import { followFromTime, showSeek } from './seek.js';
import { emptySeekBar } from '../core/seek_bar.js';
import { resetTransportToStart } from './stop.js';
import { setStatus } from '../core/status.js';
import { fmtTime, fmtTimeSmart, refreshPlayPauseUI, transportPaused, transportPlaying } from '../core/transport.js';
import { getMidiEngine } from '../sound/sf_ui.js';
import { applyNotePreviewMasterGainFromUi } from '../sound/parts.js';
import { isHandEntryContext } from '../core/hand_entry.js';
import { getSeqChainMode } from '../core/zoom.js';
import { drawSequenceSnapWindow } from '../sequence/tiles.js';
import { findSeqIdxForTime } from '../sequence/highlight.js';

function bindRestart(win) {
  byId(win, 'midiRestartBtn')?.addEventListener('click', () => {
    win.stopMidiPreview();
    resetTransportToStart(win, { behavior: 'smooth' });
    if (!isHandEntryContext(win)) return;
    const seek = byId(win, 'midiSeek');
    if (seek) seek.value = '0';
    Object.assign(win.midiPreviewState, {
      offsetSec: 0,
      forceOffsetTicks: 0,
      startWall: 0,
      startCtxTime: 0,
      isPaused: false,
      seekChangedWhilePaused: false,
    });
    Object.assign(win, {
      seqFollowPtr: 0,
      seqFollowActiveIdx: -1,
      seqFollowLastTime: 0,
      __tvVezezoDoriLiveFocusIdx: 0,
    });
    followFromTime(win, 0);
    const items = win.lastSeqItems;
    if (Array.isArray(items) && items.length) {
      if (getSeqChainMode(win) === 'snap') drawSequenceSnapWindow(win, items, 0);
      win.showSeqHighlightForIdx(0);
    }
  });
}

function scrubMax(win, seek) {
  let max = Number(seek.max);
  const fromLabel = parseTimeLabelToSec(byId(win, 'midiDurLabel')?.textContent);
  if (!(max > 0)) max = fromLabel;
  if (max <= 1.0001 && fromLabel > 1) max = fromLabel;
  return max;
}

function scrub(win, seek, ev) {
  const rect = seek.getBoundingClientRect();
  const ratio = Math.min(1, Math.max(0, (ev.clientX - rect.left) / Math.max(1, rect.width)));
  const max = scrubMax(win, seek);
  if (!(max > 0)) return;
  seek.max = String(max);
  seek.value = String(ratio * max);
  win.__lastSeekSec = Number(seek.value);
  const label = byId(win, 'midiSeekLabel');
  if (label) label.textContent = fmtTimeSmart(Number(seek.value), max);
}

async function onSeekChange(win, seek) {
  const st = win.midiPreviewState;
  if (st.ctx && win.lastTrackIdx !== null && win.lastTrackIdx !== undefined) {
    const loop = loopBounds(win);
    if (loop && (Number(seek.value) < loop.start || Number(seek.value) > loop.end)) {
      seek.value = String(loop.start);
      showSeek(win, loop.start, st.durSec);
    }
    if (transportPaused(win)) {
      // Paused, the position waits for the next Play, which starts a run from it: nothing sounds meanwhile.
      Object.assign(st, { offsetSec: Number(seek.value) || 0, seekChangedWhilePaused: true });
    } else {
      win.stopMidiPreview();
      await win.previewTrack(win.lastTrackIdx);
    }
  }
  const idx = findSeqIdxForTime(win, Number(seek.value));
  if (Number.isFinite(idx) && idx >= 0) {
    win.seqFollowPtr = idx;
    win.seqFollowActiveIdx = idx;
    win.showSeqHighlightForIdx(idx);
  }
}

function bindSeek(win) {
  const seek = byId(win, 'midiSeek');
  if (!seek) return;
  seek.addEventListener('pointerdown', (ev) => {
    win.userSeeking = true;
    scrub(win, seek, ev);
  });
  seek.addEventListener('pointermove', (ev) => {
    if (win.userSeeking) scrub(win, seek, ev);
  });
  win.addEventListener('pointerup', () => {
    win.userSeeking = false;
  });
  seek.addEventListener('input', () => {
    win.__lastSeekSec = Number(seek.value);
    const label = byId(win, 'midiSeekLabel');
    if (label) label.textContent = fmtTime(Number(seek.value));
  });
  seek.addEventListener('change', () => onSeekChange(win, seek));
}

function bindSpeed(win) {
  byId(win, 'midiSpeed')?.addEventListener('change', () => {
    call(win, 'updateViewerHeader');
    const st = win.midiPreviewState;
    if (!st.ctx || win.lastTrackIdx === null || win.lastTrackIdx === undefined) return;
    const running = transportPlaying(win);
    win.stopMidiPreview();
    if (running) return void win.previewTrack(win.lastTrackIdx);
    Object.assign(st, { isPaused: true, seekChangedWhilePaused: false });
    setStatus(win, 'Pause');
    refreshPlayPauseUI(win);
  });
}

function bindVolume(win) {
  const vol = byId(win, 'midiVol');
  if (!vol) return;
  const st = win.midiPreviewState;
  vol.value = String(Math.round(100 * Math.sqrt(Math.min(1, Math.max(0, st.masterVol / 0.25)))));
  applyNotePreviewMasterGainFromUi(win, Number(vol.value));
  vol.addEventListener('input', () => {
    const v = Math.min(100, Math.max(0, Number(vol.value) || 0));
    st.masterVol = (v / 100) ** 2 * 0.25;
    if (st.gain) {
      const level = getMidiEngine(win) === 'soundfont' ? Math.min(4, st.masterVol * 2.2) : st.masterVol;
      attempt('player_bar: setValueAtTime', () =>
        st.gain.gain.setValueAtTime(level, st.gain.context?.currentTime ?? st.ctx?.currentTime ?? 0),
      );
    }
    applyNotePreviewMasterGainFromUi(win, v);
  });
}

/** Space toggles Play outside text fields while the bar is visible; held down, it toggles once. */
export function isSpaceKey(ev) {
  return ev.code === 'Space' || ev.key === ' ' || ['space', 'spacebar'].includes(String(ev.key ?? '').toLowerCase());
}

function playerVisible(win) {
  const btn = byId(win, 'midiPreviewBtn');
  const bar = byId(win, 'bottomMenu');
  if (!btn || !bar || btn.disabled) return false;
  const shown = (el) =>
    attempt(
      'player_bar: getComputedStyle',
      () => win.getComputedStyle(el).display !== 'none' && win.getComputedStyle(el).visibility !== 'hidden',
    );
  return shown(btn) && shown(bar) && (btn.getClientRects().length > 0 || bar.getClientRects().length > 0);
}

function bindSpace(win) {
  const handler = (ev) => {
    if (!isSpaceKey(ev) || ev.altKey || ev.ctrlKey || ev.metaKey) return;
    if (isTextField(ev.target) || !playerVisible(win)) return;
    ev.preventDefault();
    ev.stopImmediatePropagation();
    if (ev.type === 'keydown' && !ev.repeat) byId(win, 'midiPreviewBtn')?.click();
  };
  win.addEventListener('keydown', handler, { capture: true });
  win.addEventListener('keyup', handler, { capture: true });
}

/** A piece gone with none in its place (Clear, Home): the bar no longer shows its length. */
function emptyBarWithoutPiece(win) {
  win.addEventListener('tv:piece-change', (ev) => {
    if (ev.detail?.newPiece && !win.midiData) emptySeekBar(win);
  });
}

export function installPlayerBar(win) {
  bindPlayButton(win);
  bindRestart(win);
  bindSeek(win);
  bindSpeed(win);
  bindVolume(win);
  bindSpace(win);
  emptyBarWithoutPiece(win);
}
