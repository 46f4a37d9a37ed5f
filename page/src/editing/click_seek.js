// A click on a tile: it becomes the selection (Shift+click makes a range in Learn mode), the highlight moves there
// and playback goes there (restarting a running piece, else kept for the next Play); an A-B loop keeps it inside.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { canvasPoint, placementAt } from './hit.js';
import { isOverlayFollowMode, redrawSeq, selState, setSelectionRange, setSelectionSingle } from './selection.js';
import { isHandEntryContext } from '../handentry/context.js';
import { activeViewerTrackIdx, armPendingPlaybackNav, showSeek } from '../playback/seek.js';
import { seekDebug } from '../core/seek_bar.js';
import { setStatus } from '../core/status.js';
import { refreshPlayPauseUI, transportPaused, transportPlaying } from '../core/transport.js';
import { songSecToTicks, songTicksToSec } from '../core/song_time.js';

const BETWEEN_TILES = 'Mode enchaînement actif : retour note unique pour éditer.';
const num = (v) => (v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v)) ? Number(v) : null);
// While the count-down before auto-play is up, the player's context is already awake but the piece is not playing:
// the count-down starts it, from where the slider stands then, so a click there only moves that position.
const countingDown = (win) => Boolean(byId(win, 'tvLaunchCountdown')?.classList.contains('tv-show'));
const contextRunning = (win) => transportPlaying(win) && !countingDown(win);

/** The loop-start tile when an A-B loop is on: the first onset at or after the loop start, else the last tile. */
export function loopStartIdx(detailed, loopStartTicks) {
  const i = detailed.findIndex((d) => num(d?.startTicks) !== null && Number(d.startTicks) >= loopStartTicks);
  return i >= 0 ? i : detailed.length - 1;
}

function loopOn(win) {
  const l = win.loopState;
  return (
    Boolean(l?.enabled && l.hasStart && l.hasEnd) &&
    Array.isArray(win.midiSeqDetailed) &&
    win.midiSeqDetailed.length > 0
  );
}

/** The onset of tile t in ticks, from the first source that knows it. */
function tileTicks(win, t, clicked) {
  const p = t === clicked.idx ? clicked : win.lastSeqPlacedByIdx?.[t];
  const timed = Array.isArray(win.lastSeqItems) && typeof win.lastSeqItems[t] === 'object';
  return (
    [
      timed ? p?.startTicks : null,
      win.lastSeqItems?.[t]?.startTicks,
      win.lastSeqStartTicksDense?.[t],
      win.midiSeqDetailed?.[t]?.startTicks,
    ]
      .map(num)
      .find((v) => v !== null) ?? null
  );
}

function barDuration(win) {
  const song = win.midiData;
  const sel = byId(win, 'midiTrackSelect');
  const sec = (track) => (track && num(track.durationTicks) !== null ? songTicksToSec(win, track.durationTicks) : 0);
  return (
    [
      sel && sel.value !== '' ? sec(song?.tracks?.[Number(sel.value)]) : 0,
      sec(song?.tracks?.[win.lastTrackIdx]),
      song && num(song.durationTicks) !== null ? songTicksToSec(win, song.durationTicks) : 0,
      win.midiPreviewState?.durSec,
    ]
      .map(Number)
      .find((v) => Number.isFinite(v) && v > 0) ?? 0
  );
}

function restartAt(win, s, trackIdx) {
  win.__tvPendingPlaybackNav = null;
  Object.assign(win.midiPreviewState, {
    offsetSec: s,
    isPaused: false,
    seekChangedWhilePaused: false,
    _skipBgCarryOnRestart: true,
  });
  call(win, 'stopMidiPreview');
  if (trackIdx !== null) {
    attempt('click seek: restart', () =>
      Promise.resolve(call(win, 'previewTrack', trackIdx)).catch(() => {
        /* a failed restart leaves the player stopped */
      }),
    );
  }
  setStatus(win, 'Lecture');
  refreshPlayPauseUI(win);
}

function keepForNextPlay(win, s, ticks) {
  attempt('seek: armPendingPlaybackNav', () => armPendingPlaybackNav(win, s, ticks, activeViewerTrackIdx(win)));
  if (transportPaused(win)) {
    setStatus(win, 'Pause');
    refreshPlayPauseUI(win);
  }
}

function seekToTile(win, t, clicked) {
  const slider = byId(win, 'midiSeek');
  if (!slider) return;
  const secAt = (i) => num(win.lastSeqStartSecDense?.[i]);
  const ticks = tileTicks(win, t, clicked);
  const s = ticks !== null && win.midiData ? num(songTicksToSec(win, ticks)) : secAt(t);
  if (s !== null) {
    if (ticks !== null) win.midiPreviewState.forceOffsetTicks = ticks;
    const dur = barDuration(win);
    seekDebug(win, {
      tag: 'seqClick',
      sec: s,
      durIn: dur,
      durEff: dur,
      curMax: slider.max,
      trackSel: byId(win, 'midiTrackSelect')?.value,
      lastTrackIdx: win.lastTrackIdx,
      clickedIdx: t,
    });
    showSeek(win, s, dur);
    if (countingDown(win)) return;
    if (contextRunning(win)) return restartAt(win, s, num(win.lastTrackIdx));
    return keepForNextPlay(win, s, ticks);
  }
  // A tile with no onset anywhere in a timed sequence does not move the bar.
  if (
    win.midiData &&
    Array.isArray(win.midiSeqDetailed) &&
    num(win.midiSeqDetailed[clicked.idx]?.startTicks) !== null
  ) {
    return;
  }
  const fallback = secAt(clicked.idx) ?? num(slider.value) ?? 0;
  const maxDur = num(slider.max) > 0 ? Number(slider.max) : Number(win.midiPreviewState?.durSec) || 0;
  showSeek(win, fallback, maxDur);
  if (countingDown(win)) return;
  if (contextRunning(win)) return restartAt(win, fallback, num(win.lastTrackIdx) ?? 0);
  attempt('seek: armPendingPlaybackNav', () => armPendingPlaybackNav(win, fallback, null, activeViewerTrackIdx(win)));
}

/**
 * The loop's first tile and the tick it starts on: the tile stored with A when there is one (A may have been rounded
 * past that tile's onset on the seek bar), else the first tile at or after A.
 */
function loopStart(win) {
  const detailed = win.midiSeqDetailed;
  const l = win.loopState;
  const aTicks = songSecToTicks(win, l.start);
  const stored = l.hasStartIdx && Number.isInteger(l.startIdx) && l.startIdx >= 0;
  const idx = stored ? Math.min(l.startIdx, detailed.length - 1) : loopStartIdx(detailed, aTicks);
  const onset = num(detailed[idx]?.startTicks);
  return { idx, ticks: stored && onset !== null ? Math.min(onset, aTicks) : aTicks };
}

function navigate(win, c, clicked) {
  let t = c;
  if (loopOn(win)) {
    const { idx: L, ticks: startTicks } = loopStart(win);
    const own = num(win.midiSeqDetailed[c]?.startTicks);
    const outside = own !== null && (own < startTicks || own > songSecToTicks(win, win.loopState.end));
    if (contextRunning(win) && outside) {
      Object.assign(win, { seqSelectedIndex: L, seqFollowPtr: L, seqFollowActiveIdx: -1 });
      call(win, 'showSeqHighlightForIdx', L);
      return;
    }
    t = L;
  }
  Object.assign(win, { seqSelectedIndex: t, seqFollowPtr: t, seqFollowActiveIdx: -1 });
  call(win, 'showSeqHighlightForIdx', t);
  if (isHandEntryContext(win) && !contextRunning(win)) win.__tvVezezoDoriLiveFocusIdx = t;
  attempt('click seek: seek', () => seekToTile(win, t, clicked));
}

export function onCanvasClick(win, ev) {
  if (!win.sequenceMode) return;
  const drag = win.__seqDragSel;
  if (drag?.suppressClick) {
    drag.suppressClick = false;
    return;
  }
  const pt = canvasPoint(win, ev.clientX, ev.clientY);
  const clicked = pt ? placementAt(win, pt.x, pt.y) : null;
  ev.preventDefault();
  ev.stopPropagation();
  if (!clicked) return void setStatus(win, BETWEEN_TILES);
  const c = clicked.idx;
  const sel = selState(win);
  if (isOverlayFollowMode(win) && ev.shiftKey) {
    if (sel.anchor === null || sel.anchor < 0) sel.anchor = c;
    setSelectionRange(win, sel.anchor, c);
    return void redrawSeq(win);
  }
  setSelectionSingle(win, c);
  redrawSeq(win);
  navigate(win, c, clicked);
}
