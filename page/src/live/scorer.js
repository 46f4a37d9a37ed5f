// The live scorer on the page: reads the shown sequence, the playhead and the settings, judges the note and
// writes the score card. A note is judged at the playhead of the moment it was played (its event's stamp), not of
// the moment the page gets to it: a busy page, or an audio clock that lags under load, must not make a note played
// on time late or too soon.
import { emptyScoreState, eventAgeMs, judgeNote, lastIndexAtOrBefore, scoringTime } from './scorer_math.js';
import { readLatencyProfile, readSettings } from './settings.js';
import { getMidiSpeed, transportPlaying } from '../core/transport.js';
import { getCurrentPlayheadSec } from '../core/seek_bar.js';

const playerRunning = (win) => transportPlaying(win);

// The follow position is the item of the moment the note arrived; for a note older than this it may have moved past
// the note's item, which is then found from the time the note was played.
const FRESH_NOTE_MS = 100;

/**
 * The current run's wall-clock timeline: the wall time (ms) at which the playhead stood at the run's start, read
 * from the audio clock the first time the run is seen and kept for the run. Under load the audio clock falls behind
 * the wall clock and then runs ahead to catch up, by up to a second within a few seconds; an instrument stamps its
 * notes with the wall clock, so a note is placed on this timeline, not on the audio clock of the moment the page
 * gets to it. Null while no run plays.
 */
export function runTimeline(win, live) {
  const st = win.midiPreviewState;
  const ctx = st?.ctx;
  if (!ctx || !playerRunning(win) || !Number.isFinite(ctx.currentTime)) return null;
  const start = Number(st.startCtxTime) || 0;
  const offset = Number(st.offsetSec) || 0;
  const speed = getMidiSpeed(win);
  const line = live.timeline;
  if (line && line.ctx === ctx && line.start === start && line.offset === offset && line.speed === speed) return line;
  live.timeline = { ctx, start, offset, speed, wall: win.Date.now() + (start - ctx.currentTime) * 1000 };
  return live.timeline;
}

const onTimeline = (line, wallMs) => line.offset + (Math.max(0, wallMs - line.wall) / 1000) * line.speed;

/**
 * When the note of `event` was played: the playhead then (s) and the follow position, if it still stands for it.
 * During a run both come from its timeline: the follow pointer on screen moves with the audio clock, which can have
 * it on the tile before the note's own while the two clocks are still a few tens of milliseconds apart.
 */
function whenPlayed(win, live, event) {
  const now = win.Date.now();
  const age = eventAgeMs(event?.timestamp_ms, now);
  const line = win.userSeeking ? null : runTimeline(win, live);
  if (!line) {
    return {
      playhead: getCurrentPlayheadSec(win) - (age / 1000) * getMidiSpeed(win),
      activeIdx: age > FRESH_NOTE_MS ? -1 : win.seqFollowActiveIdx,
    };
  }
  const onsets = win.lastSeqStartSecDense;
  return {
    playhead: onTimeline(line, now - age),
    activeIdx: age > FRESH_NOTE_MS ? -1 : lastIndexAtOrBefore(onsets, onTimeline(line, now)),
  };
}

export function classifyAndScore(win, live, note, event) {
  const settings = readSettings(win.localStorage);
  if (!settings.enabled || !playerRunning(win)) return null;
  const items = win.lastSeqItems;
  const onsets = win.lastSeqStartSecDense;
  if (!Array.isArray(items) || !Array.isArray(onsets)) return null;
  const offset = settings.selected ? readLatencyProfile(win.localStorage, settings.selected).user_offset_ms : 0;
  const { playhead, activeIdx } = whenPlayed(win, live, event);
  const t = scoringTime(playhead, offset);
  const result = judgeNote(live.score, {
    items,
    onsets,
    activeIdx,
    t,
    tw: settings.timingWindow,
    note,
    transpose: settings.transpose,
  });
  live.refresh();
  return result;
}

export function resetScoreState(live) {
  Object.assign(live.score, emptyScoreState());
  live.refresh();
}
