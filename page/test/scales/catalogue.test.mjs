// The Scales page's model over the real library: family weights and columns, folder open states, tags and quick
// picks, labels and the quick-launch resolution.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { libraryMaps } from '../../../tools/scales/scale_library.mjs';
import {
  buildTree,
  columnCount,
  compactLabel,
  distribute,
  familyWeight,
  folderMatches,
  folderOpen,
  fullLabel,
  naturalSort,
  orderFamilies,
  previewScales,
  resolveQuickLaunch,
} from '../../src/scales/catalogue.js';

const keys = Object.keys(libraryMaps().alto);
const tree = buildTree(keys);
const families = orderFamilies([...tree.folders.keys()]);

test('family order, weights and the column count by window width', () => {
  assert.deepEqual(families, [
    'Major Scales',
    'Minor Scales',
    'Modes',
    'Pentatonic Scales',
    'Blues Scale',
    'World Scales',
    'Advanced Jazz',
    'Chromatic Scale',
  ]);
  const weights = Object.fromEntries(families.map((f) => [f, Number(familyWeight(tree.folders.get(f)).toFixed(1))]));
  assert.deepEqual(weights, {
    'Major Scales': 5,
    'Minor Scales': 7.4,
    Modes: 10.8,
    'Pentatonic Scales': 6.2,
    'Blues Scale': 5,
    'World Scales': 7.4,
    'Advanced Jazz': 18.4,
    'Chromatic Scale': 4.5,
  });
  assert.deepEqual([780, 781, 1260, 1261].map(columnCount), [1, 2, 2, 3]);
  const cards = families.map((f) => ({ f, weight: familyWeight(tree.folders.get(f)) }));
  assert.deepEqual(
    distribute(cards, 3).map((c) => c.map((x) => x.f)),
    [
      ['Major Scales', 'Pentatonic Scales', 'Advanced Jazz'],
      ['Minor Scales', 'Blues Scale', 'Chromatic Scale'],
      ['Modes', 'World Scales'],
    ],
  );
});

test('folders open without a search: one, both of two, the first of three or four, none of five or more', () => {
  const openNames = (family) => {
    const names = naturalSort([...tree.folders.get(family).folders.keys()]);
    return names.filter((_, i) => folderOpen('', 1, names.length, i));
  };
  assert.deepEqual(openNames('Major Scales'), ['Major']);
  assert.deepEqual(openNames('Pentatonic Scales'), ['Major Pentatonic', 'Minor Pentatonic']);
  assert.deepEqual(openNames('Minor Scales'), ['Harmonic Minor']);
  assert.deepEqual(openNames('World Scales'), ['European Folk']);
  assert.deepEqual(openNames('Modes'), []);
  assert.equal(folderOpen('', 2, 1, 0), false, 'deeper folders start closed');
  assert.equal(folderOpen('x', 1, 9, 5), true, 'everything open during a search');
});

test('quick picks, labels, search and quick launch', () => {
  const jazz = previewScales(tree.folders.get('Advanced Jazz'))
    .slice(0, 3)
    .map((f) => fullLabel(f.name));
  assert.deepEqual(jazz, ['C Altered (Super Locrian)', 'C Bebop Dominant', 'C Whole Tone']);
  assert.equal(compactLabel('Bb Natural Minor (Aeolian).mid', 'Natural Minor (Aeolian)'), 'Bb');
  assert.equal(compactLabel('Blues.mid', 'Blues'), 'Blues');
  const world = tree.folders.get('World Scales');
  assert.equal(folderMatches(world, 'major'), false, 'World Scales holds nothing called major');
  assert.equal(families.filter((f) => folderMatches(tree.folders.get(f), 'zzz')).length, 0);
  assert.equal(
    resolveQuickLaunch(keys, 'E Natural Minor (Aeolian)'),
    'Minor Scales/Natural Minor (Aeolian)/E Natural Minor (Aeolian).mid',
  );
  assert.equal(resolveQuickLaunch(keys, 'D Bayati'), 'World Scales/Maqams/Bayati/D Bayati.mid');
  assert.equal(resolveQuickLaunch(keys, 'Nothing'), null);
});
