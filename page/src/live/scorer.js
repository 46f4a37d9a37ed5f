// The live scorer on the page: reads the shown sequence, the playhead and the settings, judges the note and
// writes the score card. A note is judged at the playhead of the moment it was played (its event's stamp), not of
// the moment the page gets to it: a busy page must not make a note played on time late.
import { emptyScoreState, eventAgeMs, judgeNote, scoringTime } from './scorer_math.js';
import { readLatencyProfile, readSettings } from './settings.js';
import { getMidiSpeed, transportPlaying } from '../core/transport.js';
import { getCurrentPlayheadSec } from '../core/seek_bar.js';

const playerRunning = (win) => transportPlaying(win);

// The follow pointer shows the item of the moment the note arrived; for a note older than this it may have moved
// past the note's item, which is then found from the time the note was played.
const FRESH_NOTE_MS = 100;

/** When the note of `event` was played: the playhead then (s, the current one less the event's age at playback
 * speed) and the follow pointer, if it still stands for that moment. */
function whenPlayed(win, event) {
  const age = eventAgeMs(event?.timestamp_ms, win.Date.now());
  const speed = getMidiSpeed(win);
  return {
    playhead: getCurrentPlayheadSec(win) - (age / 1000) * speed,
    activeIdx: age > FRESH_NOTE_MS ? -1 : win.seqFollowActiveIdx,
  };
}

export function classifyAndScore(win, live, note, event) {
  const settings = readSettings(win.localStorage);
  if (!settings.enabled || !playerRunning(win)) return null;
  const items = win.lastSeqItems;
  const onsets = win.lastSeqStartSecDense;
  if (!Array.isArray(items) || !Array.isArray(onsets)) return null;
  const offset = settings.selected ? readLatencyProfile(win.localStorage, settings.selected).user_offset_ms : 0;
  const { playhead, activeIdx } = whenPlayed(win, event);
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
