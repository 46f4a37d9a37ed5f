import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  cycleState,
  gradeOf,
  hudNumber,
  judgementPoints,
  notesDigest,
  perfectPieceMax,
} from '../../src/live/grade_math.js';
import { applyRunResult, newBucket, parseStore, serializeStore, speedMatchesLevel } from '../../src/live/best_store.js';
import { findOlderBucketKey } from '../../src/live/best_lookup.js';

test('the perfect-piece maximum for several note counts', () => {
  const cases = [
    [0, 0],
    [1, 10],
    [2, 20],
    [3, 31],
    [6, 64],
    [7, 77],
    [11, 129],
    [12, 144],
    [19, 249],
    [20, 267],
    [29, 429],
    [30, 449],
    [40, 649],
  ];
  for (const [n, want] of cases) assert.equal(perfectPieceMax(n), want, `N ${n}`);
});

test('points of a judgement by its word and combo', () => {
  const cases = [
    ['Perfect', 1, 10],
    ['Perfect', 3, 11],
    ['Perfect', 7, 13],
    ['Perfect', 12, 15],
    ['Perfect', 20, 18],
    ['Perfect', 30, 20],
    ['Good', 3, 6],
    ['Good', 12, 8],
    ['Good', 20, 9],
    ['Late', 7, 3],
    ['Late', 30, 4],
    ['Too Soon', 30, 0],
    ['Miss', 5, 0],
    ['—', 0, 0],
  ];
  for (const [word, combo, want] of cases) assert.equal(judgementPoints(word, combo), want, `${word} x${combo}`);
});

test('twelve Perfect notes in a row earn the full grade at the top tier', () => {
  let points = 0;
  for (let combo = 1; combo <= 12; combo += 1) points += judgementPoints('Perfect', combo);
  assert.equal(points, 144);
  assert.equal(gradeOf(points, perfectPieceMax(12)), 10);
  const top = cycleState(points / 144);
  assert.deepEqual([top.tier, top.fill, top.message], [4, 1, 'God!']);
  const cases = [
    [0, 0, 0, 'Keep going!'],
    [0.39, 1, 0.95, 'Good!'],
    [0.5, 2, 0.5, 'Great!'],
    [0.7, 3, 0.5, 'Awesome!'],
  ];
  for (const [ratio, tier, fill, message] of cases) {
    const s = cycleState(ratio);
    assert.deepEqual([s.tier, Number(s.fill.toFixed(6)), s.message], [tier, fill, message], `ratio ${ratio}`);
  }
  assert.deepEqual([gradeOf(300, 144), gradeOf(5, 0), hudNumber('x12 pts'), hudNumber('—')], [10, 0, 12, 0]);
});

test('the notes digest is FNV-1a over names, separators and count', () => {
  assert.equal(notesDigest([]), '');
  let h = 2166136261;
  for (const v of [...'C4'].map((c) => c.charCodeAt(0)).concat([124, 1])) h = Math.imul((h ^ v) >>> 0, 16777619) >>> 0;
  assert.equal(notesDigest(['C4']), h.toString(16));
  assert.notEqual(notesDigest(['C4', 'D4']), notesDigest(['D4', 'C4']));
});

test('the store is written with its members in the fixed order, whatever order it was read in', () => {
  const stored = JSON.stringify({
    pieces: {
      k: { scores: { hard: { completed: true, bestPoints: 7.6, bestGrade: 12 } }, noteCount: 3, label: 'Tune' },
    },
    version: 9,
  });
  const out = serializeStore(parseStore(stored));
  const rec = (level, extra = {}) => ({ level, bestGrade: 0, bestPoints: 0, completed: false, updatedAt: 0, ...extra });
  const want = {
    version: 2,
    pieces: {
      k: {
        label: 'Tune',
        source: '',
        trackKey: '',
        importId: '',
        pieceDigest: '',
        noteCount: 3,
        updatedAt: 0,
        scores: {
          easy: rec('easy'),
          normal: rec('normal'),
          hard: rec('hard', { bestGrade: 10, bestPoints: 8, completed: true }),
        },
      },
    },
  };
  assert.equal(out, JSON.stringify(want));
});

test('unreadable stores read as empty; buckets without scores give their records from themselves', () => {
  for (const raw of [null, '', 'not json', '[1]', '{"pieces":[]}', '{"pieces":"x"}']) {
    assert.deepEqual(parseStore(raw), { version: 2, pieces: {} }, String(raw));
  }
  const flat = parseStore('{"pieces":{" ":{},"a":{"easy":{"completed":1,"bestGrade":"4"}}}}');
  assert.deepEqual(Object.keys(flat.pieces), ['a']);
  assert.deepEqual([flat.pieces.a.scores.easy.completed, flat.pieces.a.scores.easy.bestGrade], [true, 4]);
});

test('only the speed of the difficulty stores; 0.5 never does', () => {
  const cases = [
    ['0.25', 'easy', true],
    ['0.75', 'normal', true],
    ['1', 'hard', true],
    [' 1 ', 'hard', true],
    ['0.5', 'easy', false],
    ['0.5', 'normal', false],
    ['0.5', 'hard', false],
    ['1', 'normal', false],
    ['0.75', 'hard', false],
    ['1', 'expert', false],
  ];
  for (const [speed, level, want] of cases) assert.equal(speedMatchesLevel(speed, level), want, `${speed} ${level}`);
});

test('a run keeps the better result; equal grades replace only with more points', () => {
  const bucket = newBucket({ label: 'x' });
  const steps = [
    [0, 0, 100, true, [0, 0, true, 0]],
    [0, 0, 200, false, [0, 0, true, 0]],
    [5, 50, 300, true, [5, 50, true, 300]],
    [5.0005, 49, 400, false, [5, 50, true, 300]],
    [5.0005, 51, 500, true, [5.0005, 51, true, 500]],
    [4, 90, 600, false, [5.0005, 51, true, 500]],
  ];
  for (const [grade, points, now, changed, want] of steps) {
    assert.equal(applyRunResult(bucket, 'normal', grade, points, now), changed, `grade ${grade} points ${points}`);
    const r = bucket.scores.normal;
    assert.deepEqual([r.bestGrade, r.bestPoints, r.completed, r.updatedAt], want);
  }
  assert.equal(bucket.scores.easy.completed, false);
});

test('an older bucket moves only when it names the same piece', () => {
  const best = (facts) => ({
    ...newBucket(facts),
    scores: {
      ...newBucket({}).scores,
      easy: { level: 'easy', bestGrade: 6, bestPoints: 60, completed: true, updatedAt: 1 },
    },
  });
  const store = {
    version: 2,
    pieces: {
      'scope§import§fnv32:aa:len:10§track:0': best({ label: 'Song' }),
      other: best({ label: 'Song', trackKey: '0|Lead', noteCount: 12, source: 'import' }),
      digestTwin: best({ label: 'Renamed', pieceDigest: 'd1' }),
    },
  };
  const facts = {
    key: 'piece§import§fnv32:aa:len:10§track:0',
    scopeKey: '',
    source: 'import',
    importId: 'fnv32:aa:len:10',
    digest: 'zz',
    trackKey: '0|Lead',
    trackValue: '0',
    noteCount: 12,
    label: 'Song',
  };
  assert.equal(findOlderBucketKey(store, facts), 'scope§import§fnv32:aa:len:10§track:0');
  assert.equal(findOlderBucketKey(store, { ...facts, importId: 'fnv32:bb:len:9' }), null);
  assert.equal(findOlderBucketKey(store, { ...facts, importId: 'fnv32:bb:len:9', digest: 'd1' }), 'digestTwin');
  assert.equal(findOlderBucketKey(store, { ...facts, scopeKey: 'other' }), 'other');
});
