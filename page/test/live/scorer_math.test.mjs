import { test } from 'node:test';
import assert from 'node:assert/strict';
import { emptyScoreState, judgeNote, midiName, scoringTime, scoringWindows } from '../../src/live/scorer_math.js';

const NOTES = ['C4', 'D4', 'E4', 'F4', 'G4'];
const SPARSE = { items: NOTES.map((note) => ({ note })), onsets: [0, 1, 2, 3, 4] };
const DENSE = { items: NOTES, onsets: [0, 0.25, 0.5, 0.75, 1.0] };

function judge(fixture, { t, note, tw = 360, activeIdx = -1, transpose = 0, state = emptyScoreState() }) {
  const result = judgeNote(state, { ...fixture, t, note, tw, activeIdx, transpose });
  return { result, state };
}

test('windows follow the timing window, rounded and then clamped', () => {
  const cases = [
    [360, { early: 110, late: 620, minLead: 135, maxLead: 980 }],
    [80, { early: 36, late: 280, minLead: 55, maxLead: 260 }],
    [200, { early: 72, late: 410, minLead: 84, maxLead: 650 }],
    [1000, { early: 110, late: 620, minLead: 135, maxLead: 980 }],
  ];
  for (const [tw, want] of cases) assert.deepEqual(scoringWindows(tw), want, `tw ${tw}`);
});

test('a matching note is rated by its distance from the onset', () => {
  const cases = [
    { t: 1.0, note: 62, want: 'Perfect' },
    { t: 1.13, note: 62, want: 'Perfect' },
    { t: 1.131, note: 62, want: 'Good' },
    { t: 1.36, note: 62, want: 'Good' },
    { t: 1.361, note: 62, want: 'Late' },
    { t: 1.62, note: 62, want: 'Late' },
    { t: 1.621, note: 62, want: 'Miss' },
    { t: 0.89, note: 62, activeIdx: 1, want: 'Perfect' },
    { t: 0.889, note: 62, activeIdx: 1, want: 'Miss' },
    { t: 1.2, note: 59, transpose: 3, want: 'Good' },
    { t: 1.2, note: 62, tw: 130, want: 'Late' },
    { t: 1.2, note: 63, want: 'Miss' },
  ];
  for (const c of cases) assert.equal(judge(SPARSE, c).result, c.want, JSON.stringify(c));
});

test('points, combo and the HUD fields of each result', () => {
  const state = emptyScoreState();
  const steps = [
    { t: 0.0, note: 60, want: ['Perfect', 10, 1, 'C4'] },
    { t: 1.5, note: 62, want: ['Late', 12, 2, 'D4'] },
    { t: 2.2, note: 64, want: ['Good', 17, 3, 'E4'] },
    { t: 3.0, note: 70, want: ['Miss', 17, 0, 'A#4'] },
    { t: 3.0, note: 65, want: ['Perfect', 27, 1, 'F4'] },
  ];
  steps.forEach(({ t, note, want }, i) => {
    judge(SPARSE, { t, note, state });
    assert.deepEqual([state.lastResult, state.score, state.combo, state.lastResultNote], want, `step ${i}`);
    assert.equal(state.feedbackSeq, i + 1);
  });
});

test("a note in the next item's pre-hit pulse is Perfect for that item", () => {
  const { result, state } = judge(SPARSE, { t: 0.885, note: 62 });
  assert.equal(result, 'Perfect');
  assert.equal(state.lastScoredIdx, 1);
  assert.equal(judge(SPARSE, { t: 0.875, note: 62 }).result, 'Miss');
});

test('a note for an item two ahead, 300 ms early, is Too Soon and breaks the combo without points', () => {
  const state = { ...emptyScoreState(), score: 30, combo: 3, lastScoredIdx: 0, lastTimelineIdx: 0 };
  const { result } = judge(DENSE, { t: 0.2, note: 64, state });
  assert.deepEqual(
    [result, state.score, state.combo, state.lastResultNote, state.lastScoredIdx],
    ['Too Soon', 30, 0, 'E4', 0],
  );
});

test('an item that earned points is not matched again by a second note of its pitch', () => {
  const state = emptyScoreState();
  judge(SPARSE, { t: 0, note: 60, state });
  assert.equal(judge(SPARSE, { t: 0.05, note: 60, state }).result, 'Miss');
  assert.equal(state.score, 10);
});

test('seeking back more than two items, or starting again, resets score and combo', () => {
  const cases = [
    { prior: { score: 50, combo: 5, lastScoredIdx: 4, lastTimelineIdx: 4 }, t: 1.0, note: 62, score: 10 },
    { prior: { score: 50, combo: 5, lastScoredIdx: 4, lastTimelineIdx: 2 }, t: 1.0, note: 62, score: 60 },
    { prior: { score: 50, combo: 5, lastScoredIdx: 4, lastTimelineIdx: 1 }, t: 0.1, note: 60, score: 10 },
  ];
  for (const c of cases) {
    const state = { ...emptyScoreState(), ...c.prior };
    judge(SPARSE, { t: c.t, note: c.note, state });
    assert.equal(state.score, c.score, JSON.stringify(c.prior));
  }
});

test('notes are ignored without items, onsets or a valid expected item', () => {
  const state = emptyScoreState();
  assert.equal(judgeNote(state, { items: [], onsets: [], t: 0, note: 60, tw: 360, transpose: 0 }), null);
  assert.equal(judgeNote(state, { items: ['Bb4'], onsets: [0], t: 0, note: 70, tw: 360, transpose: 0 }), null);
  assert.deepEqual(state, emptyScoreState());
});

test('the latency offset is taken off the playhead, never below zero', () => {
  const cases = [
    [1.2, 100, 1.1],
    [0.05, 100, 0],
    [NaN, 0, 0],
    [2, -500, 2.5],
  ];
  for (const [p, off, want] of cases) assert.ok(Math.abs(scoringTime(p, off) - want) < 1e-9, `${p} ${off}`);
  assert.deepEqual([midiName(60), midiName(61), midiName(0)], ['C4', 'C#4', 'C-1']);
});
