// The player bar's seek slider and its two time labels, set by every area that moves or resets the playhead, and the
// seek diagnostics (switched on and off by the player's Ctrl+Alt+D), and the playhead they show.
import { byId, setText } from './dom.js';
import { report } from './report.js';
import { playheadSec, seekBar, seekMax, seekValue } from './seek_math.js';
import { setStatus } from './status.js';
import { fmtTime, fmtTimeSmart, getMidiSpeed, transportPaused } from './transport.js';
import { songTicksToSec } from './song_time.js';

const FIELDS = [
  ['sec', ' sec=', 3],
  ['durEff', ' durEff=', 3],
  ['durIn', ' durIn='],
  ['curMax', ' curMax='],
  ['trackSel', ' trackSel='],
  ['lastTrackIdx', ' lastTrackIdx='],
  ['clickedIdx', ' idx='],
];

/** The status line of one seek diagnostic; fields are written only when present. */
export function seekDebugLine(ev) {
  let line = `[DBG] seek:${ev?.tag ?? ''}`;
  for (const [name, label, digits] of FIELDS) {
    const v = ev?.[name];
    if (v === undefined || v === null) continue;
    line += label + (digits !== undefined && Number.isFinite(Number(v)) ? Number(v).toFixed(digits) : String(v));
  }
  return line;
}

/** Writes one seek diagnostic to the status line while the diagnostics are on. */
export function seekDebug(win, ev) {
  if (win.__tvDbgSeekEnabled) setStatus(win, seekDebugLine(ev));
}

/** The loaded song's length in seconds (0 without a song). */
export function songDurSec(win) {
  return win.midiData ? songTicksToSec(win, win.midiData.durationTicks ?? 0) : 0;
}

const NONE = Object.freeze([]);
// Per slider: the maximum whose label was last made, and that label, so that a frame does not make it again.
const durLabels = new WeakMap();

function durLabel(seek, max) {
  let shown = durLabels.get(seek);
  if (!shown) durLabels.set(seek, (shown = { max: NaN, text: '' }));
  if (shown.max !== max) {
    shown.max = max;
    shown.text = fmtTime(max);
  }
  return shown.text;
}

/** Sets the slider and its labels; runs on every frame while a piece plays, so each is written only when it changes,
 * and the frame makes no records. */
export function setSeekUI(win, sec, dur) {
  const seek = byId(win, 'midiSeek');
  if (!seek) return;
  // The fallbacks count only without a duration: the song's length is not worked out on every frame.
  const fallbacks = Number(dur) > 0 ? NONE : [win.midiPreviewState?.durSec, songDurSec(win)];
  const curMax = seek.max;
  const max = seekMax(sec, dur, fallbacks, curMax);
  const value = seekValue(sec, max);
  if (Number(curMax) !== max || curMax === '') seek.max = String(max);
  if (Number(seek.value) !== value) seek.value = String(value);
  win.__lastSeekSec = value;
  setText(byId(win, 'midiSeekLabel'), fmtTimeSmart(value, max));
  setText(byId(win, 'midiDurLabel'), durLabel(seek, max));
  if (win.__tvDbgSeekEnabled) {
    const { oldMax } = seekBar({ sec, dur, fallbacks, curMax });
    seekDebug(win, { tag: 'setSeekUI', sec: value, durIn: dur, durEff: max, curMax: oldMax });
  }
}

/** setSeekUI for a step that goes on after a failure: the failure is reported. */
export function showSeek(win, sec, dur) {
  try {
    setSeekUI(win, sec, dur);
  } catch (error) {
    report('seek: setSeekUI', error);
  }
}

/** The bar as a page without a piece shows it (0:00 / 0:00); the player forgets the length of the piece it had. */
export function emptySeekBar(win) {
  if (win.midiPreviewState) win.midiPreviewState.durSec = 0;
  const seek = byId(win, 'midiSeek');
  if (!seek) return;
  seek.max = '0';
  seek.value = '0';
  win.__lastSeekSec = 0;
  setText(byId(win, 'midiSeekLabel'), fmtTime(0));
  setText(byId(win, 'midiDurLabel'), fmtTime(0));
}

/** Musical seconds at the playhead of the window's player (0 when it cannot be read). */
export function getCurrentPlayheadSec(win) {
  try {
    const st = win.midiPreviewState;
    const ctx = st?.ctx;
    // Paused, the context's clock may run on: the playhead is the kept position on the slider.
    const ctxTime = ctx && !transportPaused(win) ? ctx.currentTime : NaN;
    return playheadSec({
      userSeeking: win.userSeeking,
      sliderValue: byId(win, 'midiSeek')?.value,
      ctxTime,
      offsetSec: Number(st.offsetSec) || 0,
      startCtxTime: Number(st.startCtxTime) || 0,
      speed: getMidiSpeed(win),
    });
  } catch (error) {
    report('playhead', error);
    return 0;
  }
}
