// The seek slider and its labels, the playhead, the pending position of a picked tile, and the follow pointer.
import { setViewerTrack } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { call } from '../core/surface.js';
import { parseTimeLabelToSec, pendingNav, preferredFocusIdx } from '../core/seek_math.js';
import { followIdxFromTime } from '../sequence/follow.js';
import { getCurrentPlayheadSec, setSeekUI, showSeek, songDurSec } from '../core/seek_bar.js';
import { drawSequenceSnapWindow } from '../sequence/tiles.js';
import { findSeqIdxForTime } from '../sequence/highlight.js';
import { getSeqChainMode } from '../core/zoom.js';
import { transportPaused, transportPlaying } from '../core/transport.js';
import { isHandEntryContext } from '../core/hand_entry.js';

export { getCurrentPlayheadSec, setSeekUI, showSeek };

export function activeViewerTrackIdx(win) {
  const v = byId(win, 'midiTrackSelect')?.value;
  if (v !== undefined && v !== '' && Number.isFinite(Number(v))) return Number(v);
  if (Number.isFinite(win.lastTrackIdx)) return win.lastTrackIdx;
  return 0;
}

export function resolveSeekDurationSec(win, trackIdx) {
  const track = win.midiData?.tracks?.[trackIdx];
  const candidates = [
    track ? win.midiTicksToSeconds(track.durationTicks ?? 0) : 0,
    songDurSec(win),
    win.midiPreviewState?.durSec,
    Number(byId(win, 'midiSeek')?.max),
  ];
  return candidates.find((v) => Number.isFinite(v) && v > 0) ?? 0;
}

function showPosition(win, sec, trackIdx) {
  const seek = byId(win, 'midiSeek');
  if (seek) seek.value = String(sec);
  setSeekUI(win, sec, resolveSeekDurationSec(win, trackIdx));
}

export function armPendingPlaybackNav(win, sec, ticks, trackIdx) {
  const track = Number.isFinite(trackIdx) ? trackIdx : activeViewerTrackIdx(win);
  const nav = pendingNav({ sec, ticks, trackIdx: track });
  win.__tvPendingPlaybackNav = nav;
  showPosition(win, nav.sec, track);
  Object.assign(win.midiPreviewState, { offsetSec: nav.sec, isPaused: true, seekChangedWhilePaused: true });
  if (nav.ticks !== null) win.midiPreviewState.forceOffsetTicks = nav.ticks;
}

export function consumePendingPlaybackNav(win, currentTrackIdx) {
  try {
    const nav = win.__tvPendingPlaybackNav;
    if (!nav) return null;
    const wanted = Number.isFinite(currentTrackIdx) ? currentTrackIdx : activeViewerTrackIdx(win);
    if (Number.isFinite(nav.trackIdx) && nav.trackIdx !== wanted) return null;
    showPosition(win, nav.sec, wanted);
    Object.assign(win.midiPreviewState, { offsetSec: nav.sec, isPaused: false, seekChangedWhilePaused: false });
    if (nav.ticks !== null) win.midiPreviewState.forceOffsetTicks = nav.ticks;
    setViewerTrack(win, wanted, 'seek');
    win.__tvPendingPlaybackNav = null;
    return { trackIdx: wanted, sec: nav.sec, ticks: nav.ticks };
  } catch (error) {
    report('pending navigation', error);
    return null;
  }
}

export function seqSetFollowFromTime(win, sec) {
  const secs = win.lastSeqStartSecDense;
  if (!win.sequenceMode || !Array.isArray(secs) || !secs.length) return;
  const idx = followIdxFromTime(secs, Number(sec) || 0);
  win.seqFollowPtr = idx;
  win.seqFollowActiveIdx = -1;
  win.seqFollowLastTime = Number(sec) || 0;
  if (getSeqChainMode(win) === 'snap' && Array.isArray(win.lastSeqItems) && win.lastSeqItems.length) {
    drawSequenceSnapWindow(win, win.lastSeqItems, idx);
  }
  call(win, 'showSeqHighlightForIdx', idx);
}

/** seqSetFollowFromTime for the player's own steps: a failure is reported and the step goes on. */
export function followFromTime(win, sec) {
  return attempt('seek: seqSetFollowFromTime', () => seqSetFollowFromTime(win, sec));
}

export function getPreferredSequenceFocusIdx(win) {
  try {
    const items = win.lastSeqItems;
    if (!Array.isArray(items) || !items.length) return -1;
    const st = win.midiPreviewState;
    const playing = transportPlaying(win) && Boolean(st.scheduler || st.timer || st.raf);
    const paused = transportPaused(win);
    const byTime = findSeqIdxForTime(win, getCurrentPlayheadSec(win));
    return preferredFocusIdx({
      count: items.length,
      activeIdx: win.seqFollowActiveIdx,
      followPtr: win.seqFollowPtr,
      playheadIdx: byTime,
      handEntryIdle: isHandEntryContext(win) && !playing && !paused,
      liveFocusIdx: win.__tvVezezoDoriLiveFocusIdx,
    });
  } catch (error) {
    report('sequence focus', error);
    return -1;
  }
}

export function getSeekSecNow(win) {
  const seek = byId(win, 'midiSeek');
  let v = Number(seek?.valueAsNumber ?? seek?.value);
  if (!Number.isFinite(v) || v === 0) {
    const fromLabel = parseTimeLabelToSec(byId(win, 'midiSeekLabel')?.textContent);
    if (Number.isFinite(fromLabel) && fromLabel > 0) v = fromLabel;
  }
  if (!Number.isFinite(v) || v === 0) {
    const p = getCurrentPlayheadSec(win);
    if (Number.isFinite(p) && p > 0) v = p;
  }
  return Number.isFinite(v) && v > 0 ? v : 0;
}

export function installSeek(win) {
  Object.assign(win, {
    __lastSeekSec: 0,
    __tvPendingPlaybackNav: null,
    getCurrentPlayheadSec: () => getCurrentPlayheadSec(win),
    setSeekUI: (sec, dur) => showSeek(win, sec, dur),
    seqSetFollowFromTime: (sec) => followFromTime(win, sec),
    __qbGetActiveViewerTrackIdx: () => activeViewerTrackIdx(win),
    __qbResolveSeekDurationSec: (trackIdx) =>
      attempt('seek: resolveSeekDurationSec', () => resolveSeekDurationSec(win, trackIdx)) ?? 0,
    __qbArmPendingPlaybackNav: (sec, ticks, trackIdx) =>
      attempt('seek: armPendingPlaybackNav', () => armPendingPlaybackNav(win, sec, ticks, trackIdx)),
    __qbConsumePendingPlaybackNav: (idx) => consumePendingPlaybackNav(win, idx),
    __tvGetPreferredSequenceFocusIdx: () => getPreferredSequenceFocusIdx(win),
    __getSeekSecNow: () => getSeekSecNow(win),
    __parseTimeLabelToSec: parseTimeLabelToSec,
  });
  const seek = byId(win, 'midiSeek');
  const markPaused = () => {
    if (transportPaused(win)) win.midiPreviewState.seekChangedWhilePaused = true;
  };
  seek?.addEventListener('input', markPaused);
  seek?.addEventListener('change', markPaused);
}
