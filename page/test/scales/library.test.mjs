// The scale library against bytes worked out by hand from its rules, and the map chosen for each saxophone key.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { libraryFiles, libraryMaps } from '../../../tools/scales/scale_library.mjs';
import { applyScalesLibrary, installScalesLibrary, scaleLibrary } from '../../src/scales/library.js';

const hex = (text) =>
  Uint8Array.from(
    text
      .trim()
      .split(/\s+/)
      .map((h) => parseInt(h, 16)),
  );
const HEAD = '4d 54 68 64 00 00 00 06 00 00 00 01 01 e0 4d 54 72 6b';
const TEMPO_METER = '00 ff 51 03 07 a1 20 00 ff 58 04 04 02 18 08';
const END = '00 ff 2f 00';

/** A file as the rules lay it out: note numbers written by hand, in decimal, turned into the 9 bytes of each note. */
function handFile(trackLength, program, notes) {
  const len = [trackLength >>> 24, (trackLength >>> 16) & 255, (trackLength >>> 8) & 255, trackLength & 255]
    .map((b) => b.toString(16).padStart(2, '0'))
    .join(' ');
  const prog = program === null ? '' : `00 c0 ${program.toString(16)}`;
  const body = notes
    .map((n) => {
      const h = n.toString(16);
      return `00 90 ${h} 60 83 60 80 ${h} 40`;
    })
    .join(' ');
  return hex(`${HEAD} ${len} ${TEMPO_METER} ${prog} ${body} ${END}`);
}
const upDown = (up) => [...up, ...up.slice(0, -1).reverse()];

const CASES = [
  // group A, alto, two octaves from C3 (track 19 + 3 + 9 x 29 = 283 bytes)
  [
    'alto',
    'Major Scales/Major/C Major.mid',
    283,
    65,
    upDown([48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72]),
  ],
  // group A, alto, G keeps one octave
  ['alto', 'Major Scales/Major/G Major.mid', 19 + 3 + 9 * 15, 65, upDown([55, 57, 59, 60, 62, 64, 66, 67])],
  // group A, alto, Bb starts an octave lower
  [
    'alto',
    'Major Scales/Major/Bb Major.mid',
    283,
    65,
    upDown([46, 48, 50, 51, 53, 55, 57, 58, 60, 62, 63, 65, 67, 69, 70]),
  ],
  // group A, tenor: two octaves from G, program 66
  [
    'tenor',
    'Major Scales/Major/G Major.mid',
    283,
    66,
    upDown([55, 57, 59, 60, 62, 64, 66, 67, 69, 71, 72, 74, 76, 78, 79]),
  ],
  // group B on both keys
  [
    'alto',
    'Modes/Phrygian/G Phrygian.mid',
    283,
    65,
    upDown([55, 56, 58, 60, 62, 63, 65, 67, 68, 70, 72, 74, 75, 77, 79]),
  ],
  [
    'tenor',
    'Modes/Phrygian/G Phrygian.mid',
    283,
    66,
    upDown([55, 56, 58, 60, 62, 63, 65, 67, 68, 70, 72, 74, 75, 77, 79]),
  ],
  // group C: no alto exception, the tenor file keeps the alto program
  [
    'alto',
    'World Scales/Maqams/Hijaz/G Hijaz.mid',
    283,
    65,
    upDown([55, 56, 59, 60, 62, 63, 65, 67, 68, 71, 72, 74, 75, 77, 79]),
  ],
  [
    'tenor',
    'World Scales/Maqams/Bayati/D Bayati.mid',
    283,
    65,
    upDown([50, 51, 53, 55, 57, 58, 60, 62, 63, 65, 67, 69, 70, 72, 74]),
  ],
  // group D: no program change at all (302-byte files)
  [
    'alto',
    'Modes/Locrian/C Locrian.mid',
    280,
    null,
    upDown([48, 49, 51, 53, 54, 56, 58, 60, 61, 63, 65, 66, 68, 70, 72]),
  ],
  [
    'tenor',
    'Advanced Jazz/Locrian #2/Eb Locrian #2.mid',
    280,
    null,
    upDown([51, 53, 54, 56, 57, 59, 61, 63, 65, 66, 68, 69, 71, 73, 75]),
  ],
  // alto chromatic on A: one octave, 25 notes
  [
    'alto',
    'Chromatic Scale/Chromatic/A Chromatic.mid',
    19 + 3 + 9 * 25,
    65,
    upDown([57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69]),
  ],
];

test('whole files match the bytes worked out by hand, for every group and both keys', () => {
  const maps = libraryMaps();
  for (const [key, path, trackLength, program, notes] of CASES) {
    const want = handFile(trackLength, program, notes);
    const got = Uint8Array.from(Buffer.from(maps[key][path], 'base64'));
    assert.deepEqual(got, want, `${key} ${path}`);
  }
  const size = (key, path) => Buffer.from(maps[key][path], 'base64').length;
  assert.equal(size('alto', 'Major Scales/Major/C Major.mid'), 305);
  assert.equal(size('tenor', 'Modes/Locrian/C Locrian.mid'), 302);
  assert.equal(size('tenor', 'Chromatic Scale/Chromatic/C Chromatic.mid'), 485);
});

test('408 files per key, type by type in library order, roots C to B, file names unique', () => {
  const maps = libraryMaps();
  for (const key of ['alto', 'tenor']) {
    const paths = Object.keys(maps[key]);
    assert.equal(paths.length, 408);
    assert.equal(paths[0], 'Major Scales/Major/C Major.mid');
    assert.equal(paths[11], 'Major Scales/Major/B Major.mid');
    assert.equal(paths[12], 'Minor Scales/Natural Minor (Aeolian)/C Natural Minor (Aeolian).mid');
    assert.equal(paths[15 * 12], 'World Scales/Maqams/Hijaz/C Hijaz.mid');
    assert.equal(paths[23 * 12 + 5], 'Modes/Phrygian/F Phrygian.mid');
    assert.equal(paths[407], 'Advanced Jazz/Bebop Major/B Bebop Major.mid');
    assert.equal(new Set(paths.map((p) => p.split('/').pop())).size, 408);
    assert.ok(
      paths.every((p) => !/#|C#|F#/.test(p.split('/').pop().split(' ')[0])),
      'flats only',
    );
    assert.ok(
      Object.values(maps[key]).every((b) => /^[A-Za-z0-9+/]+=*$/.test(b)),
      'plain standard base64',
    );
  }
});

test('every file: a quarter note per note, turning at the top and ending on its start note', () => {
  for (const key of ['alto', 'tenor']) {
    for (const { path, bytes } of libraryFiles(key)) {
      const trackLength = (bytes[18] << 24) | (bytes[19] << 16) | (bytes[20] << 8) | bytes[21];
      assert.equal(bytes.length, 22 + trackLength, path);
      const at = bytes[37] === 0x00 && bytes[38] === 0xc0 ? 40 : 37;
      const notes = [];
      for (let i = at; i < bytes.length - 4; i += 9) notes.push(bytes[i + 2]);
      const top = notes.indexOf(Math.max(...notes));
      assert.deepEqual(notes.slice(top + 1), notes.slice(0, top).reverse(), path);
      assert.equal(notes.length, 2 * top + 1, path);
    }
  }
});

test('the active map: tenor has its own, soprano, baritone and any other word read the alto files', () => {
  const win = { localStorage: { getItem: () => 'tenor' } };
  const maps = { alto: { a: 'A' }, tenor: { t: 'T' } };
  installScalesLibrary(win, maps);
  assert.equal(win.__SCALES_LIB_FILES, maps.tenor, 'the stored key at start');
  for (const [key, want] of [
    ['soprano', maps.alto],
    ['baritone', maps.alto],
    ['TENOR', maps.tenor],
    ['oboe', maps.alto],
    [undefined, maps.alto],
    ['tenor', maps.tenor],
  ]) {
    win.__tvApplyScalesLibrary(key);
    assert.equal(win.__SCALES_LIB_FILES, want, String(key));
  }
  win.__SCALES_LIB_FILES_BY_SAXKEY = null;
  applyScalesLibrary(win, 'alto');
  assert.deepEqual(win.__SCALES_LIB_FILES, {}, 'no library: an empty map');
});

test('a library fetched after start: empty maps until it arrives, one fetch for every reader, the key of the moment', async () => {
  let key = 'alto';
  const win = { localStorage: { getItem: () => key } };
  const maps = { alto: { a: 'A' }, tenor: { t: 'T' } };
  const fetches = [];
  let answer = Promise.reject(new Error('offline'));
  answer.catch(() => {});
  installScalesLibrary(win, () => {
    fetches.push(key);
    return answer;
  });
  assert.equal(win.__SCALES_LIB_FILES_BY_SAXKEY, null);
  assert.deepEqual(win.__SCALES_LIB_FILES, {}, 'nothing to read before it arrives');
  assert.equal(await scaleLibrary(win), null, 'a failed fetch answers no library');
  answer = Promise.resolve(maps);
  key = 'tenor';
  const [first, second] = await Promise.all([scaleLibrary(win), scaleLibrary(win)]);
  assert.equal(first, maps);
  assert.equal(second, maps);
  assert.deepEqual(fetches, ['alto', 'tenor'], 'fetched again after the failure, then once for both readers');
  assert.equal(win.__SCALES_LIB_FILES, maps.tenor, 'the saxophone key of the moment it arrived');
});

test('a change of saxophone key switches the scale map, and redraws the Scales page only while it is shown', async () => {
  const { createPageWindow } = await import('../support/page_window.mjs');
  const { installScales } = await import('../../src/scales/install.js');
  const { setSaxKey } = await import('../../src/core/sax_key.js');
  const page = createPageWindow({
    body: '<input id="scalesSearch"><button id="scalesBackHome"></button><div id="scalesGrid"></div>',
  });
  const { win } = page;
  const maps = {
    alto: { 'Major Scales/Major/C Major.mid': 'AA==' },
    tenor: { 'Blues Scales/Blues/A Blues.mid': 'AA==' },
  };
  installScales(win, maps);
  const grid = () => win.document.getElementById('scalesGrid').textContent;
  win.__viewerMode = 'fingering';
  setSaxKey(win, 'tenor');
  assert.equal(win.__SCALES_LIB_FILES, maps.tenor);
  assert.equal(grid(), '', 'the page is not shown: not drawn');
  win.__viewerMode = 'scales';
  setSaxKey(win, 'alto');
  assert.equal(win.__SCALES_LIB_FILES, maps.alto);
  assert.match(grid(), /C Major/);
  assert.doesNotMatch(grid(), /A Blues/);
  setSaxKey(win, 'tenor');
  assert.match(grid(), /A Blues/);
  await page.close();
});
