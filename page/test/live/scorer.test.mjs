import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FakeClock } from '../support/clock.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { classifyAndScore } from '../../src/live/scorer.js';
import { emptyScoreState } from '../../src/live/scorer_math.js';

const WALL_AT_PLAY = 1_765_000_000_000; // the wall clock (ms) when the run started

// A page playing C4 D4 E4 F4 G4 A4 one second apart from clock 0: its audio clock and its wall clock both follow
// `clock`, the playhead runs at `speed` and the follow pointer is on the item under the playhead.
function playingPage(clock, speed) {
  const playhead = () => (clock.now / 1000) * speed;
  return {
    localStorage: new MemoryStorage({ midi_enabled: '1', midi_timing_window_ms: '360' }),
    Date: { now: () => WALL_AT_PLAY + clock.now },
    midiPreviewState: {
      ctx: {
        state: 'running',
        get currentTime() {
          return clock.now / 1000;
        },
      },
      offsetSec: 0,
      startCtxTime: 0,
    },
    lastSeqItems: ['C4', 'D4', 'E4', 'F4', 'G4', 'A4'],
    lastSeqStartSecDense: [0, 1, 2, 3, 4, 5],
    // The speed select of the player bar.
    document: { getElementById: (id) => (id === 'midiSpeed' ? { value: String(speed) } : null) },
    get seqFollowActiveIdx() {
      return Math.min(5, Math.floor(playhead()));
    },
  };
}

test('a note is judged at the moment it was played, however late the page handles it', async () => {
  const cases = [
    { name: 'on time, handled at once', playedMs: 1000, busyMs: 0, want: 'Perfect' },
    { name: 'on time, handled 300 ms later', playedMs: 1000, busyMs: 300, want: 'Perfect' },
    { name: 'on time at half speed, handled 300 ms later', speed: 0.5, playedMs: 2000, busyMs: 300, want: 'Perfect' },
    { name: 'on time, handled after the pointer moved on 4 items', playedMs: 1000, busyMs: 4200, want: 'Perfect' },
    { name: 'played 300 ms late, handled at once', playedMs: 1300, busyMs: 0, want: 'Good' },
    { name: 'no stamp: judged on arrival', playedMs: 1000, busyMs: 300, stamp: () => undefined, want: 'Good' },
    { name: 'a stamp of another clock', playedMs: 1000, busyMs: 300, stamp: () => 4200, want: 'Good' },
    { name: 'a stamp older than ten seconds', playedMs: 1000, busyMs: 300, stamp: (w) => w - 10001, want: 'Good' },
    { name: 'a stamp ahead of the page', playedMs: 1000, busyMs: 300, stamp: (w) => w + 900, want: 'Good' },
  ];
  for (const c of cases) {
    const clock = new FakeClock();
    const win = playingPage(clock, c.speed ?? 1);
    const live = { score: emptyScoreState(), refresh: () => {} };
    await clock.advance(c.playedMs);
    const wall = win.Date.now();
    const event = { note: 62, velocity: 90, event_type: 'note_on', timestamp_ms: c.stamp ? c.stamp(wall) : wall };
    await clock.advance(c.busyMs);
    assert.equal(classifyAndScore(win, live, 62, event), c.want, c.name);
  }
});
