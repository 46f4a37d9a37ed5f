// The MIDI library index: tags of folder paths, the index of a picked tree, and the folders a batch chooses.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { buildIndexFromFileList } from '../../src/learning/library_index.js';
import { inferStyleTagFromRelDir } from '../../src/learning/library_tags.js';
import { batchSeed, pickAllStyleFolders, pickMidiLibraryBatchFolders } from '../../src/learning/library_pick.js';

test('style tags of folder paths', () => {
  const cases = [
    ['Rock/Classic Rock', 'ROCK_STRAIGHT', 'Rock_Classic'],
    ['Rock/Classic Rock/Live', 'ROCK_STRAIGHT', 'Rock_Classic'],
    ['Jazz/Hard Bop', 'JAZZ_SWING', 'Jazz_HardBop'],
    ['Jazz\\Jazz Modal\\', 'JAZZ_SWING', 'Jazz_Modal'],
    ['Electronic/Deep House', 'AMBIENT_PAD', 'deep_house'],
    ['Arabic', 'WORLD_ARABIC', 'arabic'],
    ['World/Balkan', 'JAZZ_LATIN', 'balkan'],
    ['Blues/ChicagoBlues', 'ROCK_SHUFFLE', 'Chicago_Blues'],
    ['R&B/Slow Jams', 'RNB', 'slow_jams'],
    ['misc/rock_straight/live 1990', 'ROCK_STRAIGHT', 'live_1990'],
    ['Chansons/Café', '', ''],
  ];
  for (const [path, family, preset] of cases) {
    const tag = inferStyleTagFromRelDir(path);
    assert.deepEqual([tag.family, tag.preset], [family, preset], path);
  }
  assert.deepEqual(inferStyleTagFromRelDir('Chansons/Café/Café').tokens, ['chansons', 'cafe']);
});

test('the index of a picked tree: root, folders with MIDI files, counts and tags', () => {
  const files = [
    { name: 'a.mid', relativePath: 'Lib/Rock/Classic Rock/a.mid', size: 100, lastModified: 5 },
    { name: 'b.MIDI', relativePath: 'Lib/Rock/Classic Rock/Live/b.MIDI', size: 50, lastModified: 9 },
    { name: 'c.mid', relativePath: 'Lib/Rock/Classic Rock/c.mid', size: 1, lastModified: 7 },
    { name: 'notes.txt', relativePath: 'Lib/notes.txt', size: 3, lastModified: 1 },
    { name: 'top.mid', relativePath: 'Lib/top.mid', size: 2, lastModified: 1 },
  ];
  const index = buildIndexFromFileList(files);
  assert.equal(index.root_name, 'Lib');
  assert.equal(index.total_midi, 4);
  assert.deepEqual(
    index.folders.map((f) => [f.rel_dir, f.folder_name, f.midi_count, f.total_bytes, f.newest_mtime_ms]),
    [
      ['', 'Lib', 1, 2, 1],
      ['Rock/Classic Rock', 'Classic Rock', 2, 101, 7],
      ['Rock/Classic Rock/Live', 'Live', 1, 50, 9],
    ],
  );
  assert.deepEqual(index.folders[1].tags, { family: 'ROCK_STRAIGHT', preset: 'Rock_Classic' });
  assert.equal(index.tagged_folders, 2);
});

const folder = (relDir, count, tags = inferStyleTagFromRelDir(relDir)) => ({
  rel_dir: relDir,
  folder_name: relDir.split('/').pop(),
  midi_count: count,
  tags: { family: tags.family, preset: tags.preset },
  tokens: tags.tokens,
});

test('a specific substyle analyses each substyle root once', () => {
  const index = {
    folders: [folder('Rock/Classic Rock', 2), folder('Rock/Classic Rock/Live', 1), folder('Rock/Grunge', 4)],
  };
  const picked = pickMidiLibraryBatchFolders(index, { family: 'ROCK_STRAIGHT', preset: 'Rock_Classic' }, 1);
  assert.deepEqual(
    picked.map((f) => [f.rel_dir, f.midi_count]),
    [['Rock/Classic Rock', 3]],
  );
});

test("any substyle: a sample within 2200 files, the last batch's folders sinking to the end", () => {
  const folders = Array.from({ length: 30 }, (_, i) => folder(`Rock/Band ${String(i).padStart(2, '0')}`, 300));
  const target = { family: 'ROCK_STRAIGHT', preset: '*' };
  const seed = batchSeed('', target);
  const first = pickMidiLibraryBatchFolders({ folders }, target, seed);
  assert.equal(first.length, 7);
  const second = pickMidiLibraryBatchFolders(
    { folders },
    target,
    seed,
    first.map((f) => f.rel_dir),
  );
  assert.equal(second.filter((f) => first.includes(f)).length, 0);
  const small = Array.from({ length: 20 }, (_, i) => folder(`Rock/Small ${i}`, 1));
  assert.equal(pickMidiLibraryBatchFolders({ folders: small }, target, seed).length, 12);
  const huge = [folder('Rock/Huge', 5000)];
  assert.equal(pickMidiLibraryBatchFolders({ folders: huge }, target, seed).length, 1, 'one folder is always taken');
  assert.deepEqual(
    [batchSeed(' 42.9 ', target), batchSeed('-1', target), batchSeed('abc', target) === batchSeed('abc', {})],
    [42, 4294967295, true],
  );
});

test('all styles: every tagged substyle root with its own target, sorted by target', () => {
  const index = {
    folders: [
      folder('Rock/Grunge/Live', 2),
      folder('Jazz/Hard Bop', 3),
      folder('Rock/Grunge', 1),
      folder('Unsorted', 9),
      folder('Chansons/Café', 4),
    ],
  };
  assert.deepEqual(
    pickAllStyleFolders(index).map((g) => [g.rel_dir, g.midi_count, g.target.family, g.target.preset]),
    [
      ['Jazz/Hard Bop', 3, 'JAZZ_SWING', 'Jazz_HardBop'],
      ['Rock/Grunge', 3, 'ROCK_STRAIGHT', 'Rock_Grunge'],
    ],
  );
});
