// The live scorer on the page: reads the shown sequence, the playhead and the settings, judges the note and
// writes the score card.
import { emptyScoreState, judgeNote, scoringTime } from './scorer_math.js';
import { readLatencyProfile, readSettings } from './settings.js';

function playerRunning(win) {
  return win.midiPreviewState?.ctx?.state === 'running';
}

export function classifyAndScore(win, live, note) {
  const settings = readSettings(win.localStorage);
  if (!settings.enabled || !playerRunning(win)) return null;
  const items = win.lastSeqItems;
  const onsets = win.lastSeqStartSecDense;
  if (!Array.isArray(items) || !Array.isArray(onsets) || typeof win.getCurrentPlayheadSec !== 'function') return null;
  const offset = settings.selected ? readLatencyProfile(win.localStorage, settings.selected).user_offset_ms : 0;
  const t = scoringTime(Number(win.getCurrentPlayheadSec()), offset);
  const result = judgeNote(live.score, {
    items, onsets, activeIdx: win.seqFollowActiveIdx, t, tw: settings.timingWindow, note, transpose: settings.transpose,
  });
  live.refresh();
  return result;
}

export function resetScoreState(live) {
  Object.assign(live.score, emptyScoreState());
  live.refresh();
}
