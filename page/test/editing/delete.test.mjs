import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deleteMany, deleteOne } from '../../src/editing/delete_math.js';

const recs = (rows) => rows.map(([note, startTicks, durTicks]) => ({ note, startTicks, durTicks }));
const rows = (list) => list.map((r) => (typeof r === 'object' ? [r.note, r.startTicks, r.durTicks] : r));

test('deleting one note: chords stay put, a lone note pulls later notes back by at most its own length', async (t) => {
  const cases = [
    [
      'the middle note of a chord moves nothing',
      [
        ['C4', 0, 480],
        ['E4', 0, 480],
        ['G4', 0, 480],
        ['A4', 480, 240],
      ],
      1,
      [
        ['C4', 0, 480],
        ['G4', 0, 480],
        ['A4', 480, 240],
      ],
    ],
    [
      'a long note pulls back only to the next onset',
      [
        ['C4', 0, 480],
        ['D4', 120, 100],
        ['E4', 400, 100],
      ],
      0,
      [
        ['D4', 0, 100],
        ['E4', 280, 100],
      ],
    ],
    [
      'a short note before a rest pulls back by its own length',
      [
        ['C4', 0, 100],
        ['D4', 500, 100],
      ],
      0,
      [['D4', 400, 100]],
    ],
    [
      'the last note moves nothing',
      [
        ['C4', 0, 100],
        ['D4', 200, 100],
      ],
      1,
      [['C4', 0, 100]],
    ],
    [
      'a note with no length counts as one tick',
      [
        ['C4', 0, null],
        ['D4', 10, 5],
      ],
      0,
      [['D4', 9, 5]],
    ],
    ['a plain name is only removed', ['C4', 'D4', 'E4'], 1, ['C4', 'E4']],
  ];
  for (const [name, before, idx, after] of cases) {
    await t.test(name, () => {
      const list = typeof before[0] === 'string' ? [...before] : recs(before);
      deleteOne(list, idx);
      assert.deepEqual(rows(list), after);
    });
  }
});

test('deleting a selection closes each emptied onset by its longest removed note, latest first', async (t) => {
  const cases = [
    [
      'two lone notes',
      [
        ['C4', 0, 100],
        ['D4', 100, 100],
        ['E4', 200, 100],
        ['F4', 300, 100],
      ],
      [1, 2],
      [
        ['C4', 0, 100],
        ['F4', 100, 100],
      ],
    ],
    [
      'a whole chord, its longest note counting',
      [
        ['C4', 0, 100],
        ['E4', 100, 300],
        ['G4', 100, 200],
        ['A4', 400, 100],
      ],
      [1, 2],
      [
        ['C4', 0, 100],
        ['A4', 100, 100],
      ],
    ],
    [
      'part of a chord moves nothing',
      [
        ['C4', 0, 100],
        ['E4', 0, 100],
        ['A4', 100, 100],
      ],
      [0, 2],
      [['E4', 0, 100]],
    ],
    ['plain names are kept', [['C4', 0, 100], 'D4', ['E4', 100, 100]], [0, 1], ['D4', ['E4', 0, 100]]],
  ];
  for (const [name, before, idxs, after] of cases) {
    await t.test(name, () => {
      const list = before.map((r) => (typeof r === 'string' ? r : { note: r[0], startTicks: r[1], durTicks: r[2] }));
      deleteMany(list, idxs);
      assert.deepEqual(rows(list), after);
    });
  }
});
