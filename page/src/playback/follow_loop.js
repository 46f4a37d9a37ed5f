// The follow loop: once per animation frame it reads the playhead, moves the seek bar, the follow pointer, the
// key pre-pulse of the coming tile and the tile highlight. It runs some sixty times a second while a piece plays, so
// a frame makes no closures or records of its own: what it keeps between frames lives on the window and the run.
import { attempt, report } from '../core/report.js';
import { call } from '../core/surface.js';
import { advanceFollow, prePulseFor } from './scheduler_math.js';
import { followFromTime, showSeek } from './seek.js';
import { slideSequenceSnapWindow } from '../sequence/tiles.js';
import { clearKeyPulses } from '../sequence/highlight.js';
import { getSeqChainMode } from '../core/zoom.js';
import { getMidiSpeed } from '../core/transport.js';
import { loopJumpToStartIfNeeded, updatePrehitCue } from '../core/practice_steps.js';

const known = (v) => v !== null && v !== undefined && Number.isFinite(v);

function playhead(win, run) {
  const st = win.midiPreviewState;
  if (st.ctx.state !== 'running') return Math.max(0, Number(win.document.getElementById('midiSeek')?.value) || 0);
  const base = Number.isFinite(st.offsetSec) ? st.offsetSec : run.offsetSec;
  // Before the run's clock starts (it starts a little ahead of the audio clock) the playhead stays at the run's start.
  let cur = Math.min(run.durSec, base + Math.max(0, st.ctx.currentTime - st.startCtxTime) * getMidiSpeed(win));
  const jumpAt = Number(win.__loopJustJumpPerf);
  if (jumpAt > 0 && win.performance.now() - jumpAt < 250 && Number.isFinite(win.__loopJustJumpSec)) {
    cur = Math.max(win.__loopJustJumpSec, cur - 0.05);
  }
  return cur;
}

/** The A-B loop's end in seconds while it is set, else null. */
function loopEnd(win) {
  const loop = win.loopState;
  return loop?.enabled && loop.hasStart && loop.hasEnd && loop.end > loop.start + 0.02 ? loop.end : null;
}

/** The last tile at or before the loop's end. */
function loopLastIdx(secs, end) {
  let last = 0;
  for (let i = 0; i < secs.length; i++) {
    if (!known(secs[i])) continue;
    if (secs[i] > end + 0.0005) break;
    last = i;
  }
  return last;
}

function noteKeyOf(item) {
  return item && typeof item === 'object' ? item.note : item;
}

function followTiles(win, cur) {
  const secs = win.lastSeqStartSecDense;
  if (cur + 0.0005 < win.seqFollowLastTime) {
    followFromTime(win, cur);
    win.seqPrePulseLastIdx = -1;
    win.seqPrePulseLastStart = -1;
  }
  win.seqFollowLastTime = cur;
  const end = loopEnd(win);
  const last = end === null ? Infinity : loopLastIdx(secs, end);
  if (end !== null && cur >= end - 0.002 && win.seqFollowPtr > last) win.seqFollowPtr = last;
  win.seqFollowPtr = advanceFollow(secs, win.seqFollowPtr, cur, last);
  updatePrehitCue(win, cur);
  const items = win.lastSeqItems ?? [];
  // The coming tile's pulse is looked for only until it has started: its window spans several frames.
  const coming = win.seqFollowPtr + 1;
  const started = coming === win.seqPrePulseLastIdx && Math.abs(secs[coming] - win.seqPrePulseLastStart) <= 0.0005;
  const pulse = started ? null : prePulseFor(secs, win.seqFollowPtr, cur);
  if (pulse && (pulse.idx !== win.seqPrePulseLastIdx || Math.abs(pulse.onset - win.seqPrePulseLastStart) > 0.0005)) {
    win.seqPrePulseLastIdx = pulse.idx;
    win.seqPrePulseLastStart = pulse.onset;
    call(win, 'pulseKeysAtSeqIdx', pulse.idx, pulse.preMs, noteKeyOf(items[pulse.idx]));
  }
  const snap = getSeqChainMode(win) === 'snap';
  if (snap && items.length) {
    try {
      slideSequenceSnapWindow(win, items, win.seqFollowPtr);
    } catch (error) {
      report('follow: strip', error);
    }
  }
  const ptr = win.seqFollowPtr;
  if (!known(secs[ptr]) || win.seqFollowActiveIdx === ptr) return;
  win.seqFollowActiveIdx = ptr;
  call(win, 'showSeqHighlightForIdx', ptr);
  const key = noteKeyOf(items[ptr]);
  const regions = win.__tvFingering?.noteMap?.[key];
  // Play mode clears the last note's key pulses over the highlight (the new ones come from pulseKeysAtSeqIdx).
  if (snap && Array.isArray(regions) && regions.length) clearKeyPulses(win);
}

/**
 * Starts this run's frame loop; it ends when the run's generation moves on or the player has no context. While the
 * context is suspended (a pause) nothing moves: the loop stops asking for frames and starts again when it runs.
 */
export function startFollowLoop(win, run) {
  const st = win.midiPreviewState;
  if (st.raf) attempt('follow_loop: cancelAnimationFrame', () => win.cancelAnimationFrame(st.raf));
  const alive = () => win.__tvIsMidiPlayGenAlive(run.gen) && Boolean(st.ctx);
  const park = (ctx) => {
    st.raf = null;
    const again = () => {
      if (!alive() || st.ctx !== ctx) return ctx.removeEventListener('statechange', again);
      if (ctx.state !== 'running') return undefined;
      ctx.removeEventListener('statechange', again);
      st.raf = win.requestAnimationFrame(tickUI);
      return undefined;
    };
    ctx.addEventListener('statechange', again);
  };
  const tickUI = () => {
    if (!alive()) return;
    const cur = playhead(win, run);
    if (loopJumpToStartIfNeeded(win, cur, run.durSec) === true) return;
    if (!win.userSeeking) showSeek(win, cur, run.durSec);
    if (win.sequenceMode && win.lastSeqStartSecDense?.length) {
      try {
        followTiles(win, cur);
      } catch (error) {
        report('follow_loop: followTiles', error);
      }
    }
    if (st.ctx.state === 'running') st.raf = win.requestAnimationFrame(tickUI);
    else park(st.ctx);
  };
  st.raf = win.requestAnimationFrame(tickUI);
}
