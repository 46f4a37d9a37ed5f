import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  consumeHud,
  createGrade,
  isFinal,
  maybePersistBest,
  storeText,
  syncContext,
} from '../../src/live/piece_grade.js';
import { notesDigest } from '../../src/live/grade_math.js';
import { MemoryStorage } from '../support/storage.mjs';

const NOTES = ['C4', 'D4', 'E4', 'F4', 'G4', 'A4', 'B4', 'C5', 'D5', 'E5', 'F5', 'G5'];
const ONSETS = NOTES.map((_, i) => i * 0.5);
const facts = (over = {}) => ({
  view: 'sequence',
  source: 'import',
  name: 'tune.mid',
  label: 'tune',
  scalePath: '',
  trackKey: '0|Lead',
  trackValue: '0',
  importId: 'fnv32:0000abcd:len:99',
  notes: NOTES,
  digest: notesDigest(NOTES),
  bufLen: 99,
  ...over,
});

function ready(f = facts()) {
  const g = createGrade(new MemoryStorage());
  syncContext(g, f);
  syncContext(g, f);
  return g;
}

function playAll(g, results) {
  let score = 0;
  let combo = 0;
  results.forEach((result, i) => {
    combo = result === 'Miss' ? 0 : combo + 1;
    score += { Perfect: 10, Good: 5, Late: 2 }[result] ?? 0;
    consumeHud(g, { score, result, combo, seq: i + 1, note: NOTES[i] }, i, i * 500);
  });
}

test('a piece of 12 notes played all Perfect earns 144 of 144 and stores grade 10 at its speed', () => {
  const g = ready();
  assert.deepEqual([g.n, g.max], [12, 144]);
  playAll(
    g,
    NOTES.map(() => 'Perfect'),
  );
  assert.equal(g.run.points, 144);
  assert.equal(isFinal(g, ONSETS, 5.42, 11), true);
  assert.equal(maybePersistBest(g, facts(), { level: 'hard', speed: '1', final: true, nowMs: 5 }), true);
  const stored = JSON.parse(storeText(g)).pieces['piece§import§fnv32:0000abcd:len:99§track:0'];
  assert.deepEqual(stored.scores.hard, {
    level: 'hard',
    bestGrade: 10,
    bestPoints: 144,
    completed: true,
    updatedAt: 5,
  });
});

test('runs store only when final, eligible and at the speed of their difficulty', () => {
  const cases = [
    [{ level: 'hard', speed: '0.5', final: true }, true, false],
    [{ level: 'easy', speed: '0.5', final: true }, true, false],
    [{ level: 'normal', speed: '1', final: true }, true, false],
    [{ level: 'normal', speed: '0.75', final: false }, true, false],
    [{ level: 'normal', speed: '0.75', final: true }, false, false],
    [{ level: 'normal', speed: '0.75', final: true }, true, true],
  ];
  for (const [opts, eligible, want] of cases) {
    const g = ready();
    g.eligible = eligible;
    assert.equal(maybePersistBest(g, facts(), { ...opts, nowMs: 1 }), want, JSON.stringify(opts));
  }
});

test('a run reaching the end with no note played is stored as completed with grade 0', () => {
  const g = ready();
  assert.equal(maybePersistBest(g, facts(), { level: 'easy', speed: '0.25', final: true, nowMs: 9 }), true);
  const rec = Object.values(JSON.parse(storeText(g)).pieces)[0].scores.easy;
  assert.deepEqual([rec.completed, rec.bestGrade, rec.bestPoints], [true, 0, 0]);
});

test("two judgements between ticks count once, with the later one's points; a new pass resets the run", () => {
  const g = ready();
  consumeHud(g, { score: 20, result: 'Perfect', combo: 2, seq: 2, note: 'D4' }, 1, 0);
  consumeHud(g, { score: 20, result: 'Perfect', combo: 2, seq: 2, note: 'D4' }, 1, 120);
  assert.equal(g.run.points, 10);
  consumeHud(g, { score: 25, result: 'Good', combo: 3, seq: 3, note: 'E4' }, 6, 240);
  assert.equal(g.run.points, 16);
  consumeHud(g, { score: 10, result: 'Perfect', combo: 1, seq: 1, note: 'C4' }, 0, 360);
  assert.equal(g.run.points, 10);
});

test('a run that reaches the end and goes back to the start counts no judgement of the run before', () => {
  const g = ready();
  playAll(g, Array(12).fill('Perfect'));
  assert.equal(g.run.points, g.max);
  const last = { score: 120, result: 'Perfect', combo: 12, seq: 12, note: 'G5' };
  consumeHud(g, last, 0, 7000);
  consumeHud(g, last, 0, 7120);
  assert.equal(g.run.points, 0);
  consumeHud(g, { ...last, score: 130, combo: 13, seq: 13, note: 'C4' }, 0, 7240);
  assert.equal(g.run.points, 15);
});

test('another piece or edited notes start a new context with a fresh run and eligibility', () => {
  const g = ready();
  playAll(g, ['Perfect', 'Perfect']);
  g.eligible = false;
  syncContext(g, facts({ notes: NOTES.slice(0, 6), digest: notesDigest(NOTES.slice(0, 6)) }));
  assert.deepEqual([g.run.points, g.eligible, g.n, g.max], [0, true, 6, 64]);
  syncContext(g, facts({ view: 'home' }));
  assert.deepEqual([g.key, g.signature, g.n], ['', '', 0]);
});
