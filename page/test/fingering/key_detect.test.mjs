// Key-region detection on marker pictures: what counts as marker red, the size a picture is drawn at, and the
// patches that become keys, numbered from the top down.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FIXTURE_KEYS, instrumentFixture } from '../../../tools/artwork/instrument_fixture.mjs';
import { decodePng } from '../../../tools/artwork/png.mjs';
import { clearMarkers, findKeyRegions, isMarkerRed, keyMaskRgba, targetSize } from '../../src/fingering/key_detect.js';

test('marker red: strong red only', async (t) => {
  const cases = [
    { name: 'pure red', rgba: [255, 0, 0, 255], red: true },
    { name: 'the limits themselves', rgba: [190, 80, 80, 41], red: true },
    { name: 'alpha 40', rgba: [255, 0, 0, 40], red: false },
    { name: 'red 189', rgba: [189, 0, 0, 255], red: false },
    { name: 'red - green 100 (pale red)', rgba: [200, 100, 100, 255], red: false },
    { name: 'orange', rgba: [255, 140, 20, 255], red: false },
    { name: 'green 131 (red - green still 124)', rgba: [255, 131, 0, 255], red: false },
    { name: 'magenta', rgba: [255, 0, 140, 255], red: false },
    { name: 'grey shading', rgba: [120, 120, 120, 255], red: false },
  ];
  for (const c of cases) await t.test(c.name, () => assert.equal(isMarkerRed(...c.rgba), c.red));
});

test('target size: never enlarged, within the viewer, 2200 high and 650000 pixels at most', async (t) => {
  const cases = [
    {
      name: '2000 x 3000, viewer 1000 at zoom 0.5: height limit, then the pixel cap',
      size: [2000, 3000],
      viewer: { viewerWidth: 1000, zoom: 0.5 },
      want: [658, 987],
    },
    {
      name: 'the built-in saxophone in a wide viewer',
      size: [343, 1040],
      viewer: { viewerWidth: 1400, zoom: 0.5 },
      want: [343, 1040],
    },
    { name: 'a narrow viewer at zoom 1', size: [600, 600], viewer: { viewerWidth: 324, zoom: 1 }, want: [300, 300] },
    { name: 'never narrower than 180', size: [600, 300], viewer: { viewerWidth: 100, zoom: 1 }, want: [180, 90] },
    {
      name: 'a tiny zoom counts as 0.05',
      size: [4000, 100],
      viewer: { viewerWidth: 124, zoom: 0.001 },
      want: [2000, 50],
    },
    { name: 'a small picture stays', size: [40, 30], viewer: {}, want: [40, 30] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const { W, H } = targetSize(...c.size, c.viewer);
      assert.deepEqual([W, H], c.want);
    });
  }
});

test('the fixture picture: six keys with their boxes, areas and order; the rest is not a key', () => {
  const { width, height, rgba } = decodePng(instrumentFixture().png);
  const found = findKeyRegions(rgba, width, height);
  assert.deepEqual(
    found.map((r) => ({ bbox: r.bbox, area: r.area })),
    FIXTURE_KEYS,
  );
  assert.deepEqual(
    found.map((r) => r.idx),
    [0, 1, 2, 3, 4, 5],
  );
  assert.deepEqual(found[0].centroid, [109.5, 67]);
  assert.deepEqual(found[5].centroid, [(300 * 74.5 + 200 * 64.5) / 500, (300 * 504.5 + 200 * 519.5) / 500]);
  const l = keyMaskRgba(found[5], width);
  assert.deepEqual([l.width, l.height], [30, 30]);
  const opaque = (x, y) => l.rgba.slice((y * 30 + x) * 4, (y * 30 + x) * 4 + 4).join();
  assert.equal(opaque(0, 29), '255,255,255,255', 'inside the foot of the L');
  assert.equal(opaque(29, 29), '0,0,0,0', 'inside the box, outside the key');
  let count = 0;
  for (let i = 3; i < l.rgba.length; i += 4) count += l.rgba[i] === 255 ? 1 : 0;
  assert.equal(count, 500);
  clearMarkers(rgba);
  assert.equal(findKeyRegions(rgba, width, height).length, 0, 'the shown picture keeps no red');
});

test('patches: 59 pixels dropped, 60 kept; diagonal neighbours are separate keys', () => {
  const w = 40;
  const h = 20;
  const rgba = new Uint8ClampedArray(w * h * 4);
  const paint = (x, y) => rgba.set([255, 0, 0, 255], (y * w + x) * 4);
  for (let x = 0; x < 12; x++) for (let y = 0; y < 5; y++) paint(x, y); // 60
  for (let x = 20; x < 32; x++) for (let y = 0; y < 5; y++) if (!(x === 31 && y === 4)) paint(x, y); // 59
  for (let x = 0; x < 10; x++) for (let y = 10; y < 16; y++) paint(x, y); // 60, touching the next one by a corner
  for (let x = 10; x < 20; x++) for (let y = 16; y < 20; y++) paint(x, y); // 40
  const found = findKeyRegions(rgba, w, h);
  assert.deepEqual(
    found.map((r) => [r.bbox, r.area]),
    [
      [[0, 0, 11, 4], 60],
      [[0, 10, 9, 15], 60],
    ],
  );
});
