import { test } from 'node:test';
import assert from 'node:assert/strict';

import * as binding from '../../src/fingering/binding.js';
import { DATA } from '../../src/fingering/chart.js';
import { midiNoteKey } from '../../src/fingering/note_key.js';
import { PRESET_NOTE_TO_REGIONS, presetBindingCopy } from '../../src/fingering/preset_binding.js';
import { reseatChart } from '../../src/fingering/reseat.js';

const { rebuildNormalizedMap, regionsOfNote } = binding;

test('rebuilding the normalised binding on the built-in chart', async (t) => {
  for (const [name, raw, want] of [
    ['keys normalised, elements filtered to chart indices', { e4: [2, '3', 3.5, 99] }, { E4: [2, 3] }],
    ['repeated elements remain, order kept', { C5: [8, 2, 8] }, { C5: [8, 2, 8] }],
    ['later raw key wins for one normalised key', { E4: [1], ' e4': [2] }, { E4: [2] }],
    ['values that are not arrays are skipped', { E4: '2,3', F4: { 0: 1 }, G4: [4] }, { G4: [4] }],
    ['letterless keys are skipped', { 1234: [1], H2: [2], '—': [3] }, {}],
    ['an empty list stays a known key', { 'C#4': [] }, { 'C#4': [] }],
    ['negative and out-of-range indices dropped', { A4: [-1, 0, 23, 24] }, { A4: [0, 23] }],
    ['null, booleans and empty texts are not indices', { A4: [null, true, false, '', ' ', '7'] }, { A4: [7] }],
    ['a JSON array has no note keys', [[1, 2], [3]], {}],
    ['a flat key is kept as written', { bb3: [3] }, { Bb3: [3] }],
  ]) {
    await t.test(name, () => {
      rebuildNormalizedMap(raw);
      assert.deepEqual(binding.noteMap, want);
      assert.equal(binding.noteMapRaw, raw, 'the raw binding is the given object itself');
    });
  }
  for (const [name, raw] of [
    ['missing', undefined],
    ['null', null],
    ['text', 'E4'],
  ]) {
    await t.test(`${name} binding`, () => {
      rebuildNormalizedMap(raw);
      assert.deepEqual(binding.noteMap, {});
      assert.deepEqual(binding.noteMapRaw, raw ?? {});
    });
  }
});

test('each rebuild makes a new normalised object', () => {
  rebuildNormalizedMap({ E4: [1] });
  const first = binding.noteMap;
  rebuildNormalizedMap({ E4: [1] });
  assert.notEqual(binding.noteMap, first);
});

test('the built-in binding: 42 chromatic keys from A2 to D6 in order', () => {
  const keys = Object.keys(PRESET_NOTE_TO_REGIONS);
  assert.equal(keys.length, 42);
  assert.deepEqual(
    keys,
    Array.from({ length: 42 }, (_, i) => midiNoteKey(45 + i)),
  );
  for (const list of Object.values(PRESET_NOTE_TO_REGIONS)) {
    assert.ok(list.every((n) => Number.isInteger(n) && n >= 0 && n <= 24));
  }
});

test('the built-in binding on the built-in chart', async (t) => {
  rebuildNormalizedMap(presetBindingCopy());
  for (const [key, want] of [
    ['A2', [3, 4, 8, 13, 17, 19, 21, 23]],
    ['C#3', [3, 8, 11, 13, 17, 19, 21, 23]],
    ['C#4', []],
    ['E4', [2, 3, 8, 13, 17, 19]],
    ['D6', [0, 2, 5, 16]],
  ]) {
    await t.test(key, () => assert.deepEqual(regionsOfNote(key), want));
  }
  await t.test('region 24 stays in the raw binding for export', () => {
    assert.deepEqual(binding.noteMapRaw.A2, [3, 4, 8, 13, 17, 19, 21, 23, 24]);
    assert.equal(JSON.parse(JSON.stringify(binding.noteMapRaw)).B2.at(-1), 24);
  });
  await t.test('unknown keys and inherited names are not bound', () => {
    for (const key of ['E7', 'Bb3', 'constructor', 'toString', '']) assert.equal(regionsOfNote(key), null);
  });
});

test('editing the working binding leaves the built-in table as it is', () => {
  rebuildNormalizedMap(presetBindingCopy());
  binding.noteMapRaw.E4.push(0);
  binding.noteMapRaw.F4 = [1];
  assert.deepEqual(PRESET_NOTE_TO_REGIONS.E4, [2, 3, 8, 13, 17, 19]);
  assert.deepEqual(PRESET_NOTE_TO_REGIONS.F4, [2, 3, 8, 13, 17]);
});

test('bindings are positional: indices a chart lacks drop out and come back with a larger chart', () => {
  const builtin = DATA.regions.slice();
  rebuildNormalizedMap(presetBindingCopy());
  DATA.regions.splice(10);
  reseatChart();
  assert.deepEqual(regionsOfNote('E4'), [2, 3, 8]);
  assert.deepEqual(regionsOfNote('C#4'), []);
  DATA.regions.splice(0, DATA.regions.length, ...builtin, { ...builtin[0], idx: 24 });
  reseatChart();
  assert.deepEqual(regionsOfNote('A2'), [3, 4, 8, 13, 17, 19, 21, 23, 24]);
  assert.deepEqual(regionsOfNote('E4'), [2, 3, 8, 13, 17, 19]);
});
