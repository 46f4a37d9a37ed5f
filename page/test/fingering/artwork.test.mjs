import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { BUILTIN_CHART } from '../../src/fingering/builtin_chart.js';
import { drawChartArtwork, IMAGE_DIR, TABLE_FILE } from '../../../tools/artwork/fingering_chart.mjs';
import { decodePng } from '../../../tools/artwork/png.mjs';
import { KEY_REGIONS } from '../../../tools/artwork/regions.mjs';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const picture = (url) => decodePng(readFileSync(join(pageDir, url)));

function maskFacts({ width, height, rgba }) {
  const facts = { opaque: 0, sx: 0, sy: 0, otherAlpha: 0, coloured: 0, minX: width, minY: height, maxX: -1, maxY: -1 };
  for (let i = 0; i < width * height; i++) {
    const a = rgba[i * 4 + 3];
    if (a !== 0 && a !== 255) facts.otherAlpha++;
    if (a !== 255) continue;
    const x = i % width;
    const y = (i - x) / width;
    facts.opaque++;
    facts.sx += x;
    facts.sy += y;
    if (rgba[i * 4] || rgba[i * 4 + 1] || rgba[i * 4 + 2]) facts.coloured++;
    Object.assign(facts, {
      minX: Math.min(facts.minX, x),
      minY: Math.min(facts.minY, y),
      maxX: Math.max(facts.maxX, x),
      maxY: Math.max(facts.maxY, y),
    });
  }
  return facts;
}

test('every key mask matches its region: size, area, centroid, tight box, black opaque pixels', async (t) => {
  assert.deepEqual(
    BUILTIN_CHART.regions.map((r) => r.idx),
    [...Array(24).keys()],
  );
  for (const region of BUILTIN_CHART.regions) {
    await t.test(`region ${region.idx}`, () => {
      const [x0, y0, x1, y1] = region.bbox;
      const png = picture(region.maskDataUrl);
      assert.deepEqual([png.width, png.height], [x1 - x0 + 1, y1 - y0 + 1], 'mask size is the inclusive box');
      const f = maskFacts(png);
      assert.equal(f.opaque, region.area, 'opaque pixels');
      assert.equal(f.otherAlpha, 0, 'alpha is 0 or 255 only');
      assert.equal(f.coloured, 0, 'key pixels are black');
      assert.deepEqual([f.minX, f.minY, f.maxX, f.maxY], [0, 0, png.width - 1, png.height - 1], 'key touches its box');
      assert.ok(Math.abs(x0 + f.sx / f.opaque - region.centroid[0]) < 1e-9, 'centroid x');
      assert.ok(Math.abs(y0 + f.sy / f.opaque - region.centroid[1]) < 1e-9, 'centroid y');
    });
  }
});

test('the region table holds the published boxes, areas and two-decimal centroids', () => {
  for (const [i, want] of KEY_REGIONS.entries()) {
    const got = BUILTIN_CHART.regions[i];
    assert.deepEqual(got.bbox, want.bbox, `box of ${i}`);
    assert.equal(got.area, want.area, `area of ${i}`);
    assert.deepEqual(
      got.centroid.map((v) => Math.round(v * 100) / 100),
      want.centroid,
      `centroid of ${i}`,
    );
    assert.equal(got.maskDataUrl, `html_embedded_images/html_img_${String(i + 7).padStart(3, '0')}.png`);
  }
});

test('the outline is a 343 x 1040 opaque picture in greys only', () => {
  const png = picture(BUILTIN_CHART.background);
  assert.deepEqual([png.width, png.height, BUILTIN_CHART.W, BUILTIN_CHART.H], [343, 1040, 343, 1040]);
  for (let i = 0; i < png.rgba.length; i += 4) {
    const [r, g, b, a] = png.rgba.subarray(i, i + 4);
    if (a !== 255 || r !== g || g !== b) assert.fail(`pixel ${i / 4} is not an opaque grey`);
  }
});

test('the committed pictures and region table are what the drawing script makes', () => {
  const { images, table } = drawChartArtwork();
  for (const [name, bytes] of images) {
    assert.ok(readFileSync(join(IMAGE_DIR, name)).equals(bytes), `${name} is out of date`);
  }
  assert.equal(readFileSync(TABLE_FILE, 'utf8'), table, 'builtin_chart.js is out of date');
});
