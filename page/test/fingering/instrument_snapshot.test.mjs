// Which instrument snapshots (from a preset file or the store) may be installed.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { instrumentFixture } from '../../../tools/artwork/instrument_fixture.mjs';
import { pngHeaderSize, snapshotResult } from '../../src/fingering/snapshot_check.js';
import { MAX_KEY_REGIONS } from '../../src/fingering/key_detect.js';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const region = (over = {}) => ({ idx: 0, bbox: [1, 2, 10, 20], centroid: [5, 9], area: 50, maskDataUrl: PNG, ...over });
const snapshot = (over = {}) => ({
  version: 1,
  W: 343,
  H: 1040,
  backgroundDataUrl: PNG,
  gifDataUrl: null,
  regions: [region()],
  ...over,
});

/** The widest chart an import makes in the viewer of these cases. */
const VIEWER = 1500;
const keys = (n) => Array.from({ length: n }, (_, idx) => region({ idx }));

test('snapshots: accepted, and refused for what a crafted file could do', async (t) => {
  const cases = [
    { name: 'a snapshot our own import makes', inst: snapshot(), ok: true },
    { name: 'the largest chart an import makes', inst: snapshot({ W: 650, H: 1000 }), ok: true },
    { name: 'as wide as the viewer allows', inst: snapshot({ W: 1500, H: 433 }), ok: true },
    { name: 'as many keys as the largest chart holds', inst: snapshot({ regions: keys(MAX_KEY_REGIONS) }), ok: true },
    {
      name: '"background" in place of "backgroundDataUrl"',
      inst: snapshot({ backgroundDataUrl: null, background: PNG }),
      ok: true,
    },
    { name: 'not an object', inst: 'preset', ok: false },
    { name: 'no picture', inst: snapshot({ backgroundDataUrl: null }), ok: false },
    { name: 'no region', inst: snapshot({ regions: [] }), ok: false },
    { name: 'a canvas of 10^10 pixels', inst: snapshot({ W: 100000, H: 100000 }), ok: false },
    { name: 'one pixel over the largest chart', inst: snapshot({ W: 650001, H: 1 }), ok: false },
    { name: 'a strip wider than the viewer', inst: snapshot({ W: 100000, H: 6 }), ok: false },
    { name: 'one pixel wider than the viewer', inst: snapshot({ W: 1501, H: 6 }), ok: false },
    { name: 'higher than 2200 pixels', inst: snapshot({ W: 200, H: 2201 }), ok: false },
    { name: 'a negative width', inst: snapshot({ W: -343 }), ok: false },
    { name: 'no size', inst: snapshot({ W: 0, H: null }), ok: false },
    { name: 'a size as text', inst: snapshot({ W: '343' }), ok: false },
    {
      name: 'more keys than the largest chart holds',
      inst: snapshot({ regions: keys(MAX_KEY_REGIONS + 1) }),
      ok: false,
    },
    {
      name: 'a picture from an address',
      inst: snapshot({ backgroundDataUrl: 'https://example.com/sax.png' }),
      ok: false,
    },
    {
      name: 'a mask from a local path',
      inst: snapshot({ regions: [region({ maskDataUrl: 'html_embedded_images/x.png' })] }),
      ok: false,
    },
    { name: 'an animated picture from an address', inst: snapshot({ gifDataUrl: 'blob:http://x/1' }), ok: false },
    {
      name: 'a key box of 10^8 pixels',
      inst: snapshot({ regions: [region({ bbox: [0, 0, 9999, 9999] })] }),
      ok: false,
    },
    {
      name: 'a key box that is not 4 numbers',
      inst: snapshot({ regions: [region({ bbox: [0, 0, 'x', 5] })] }),
      ok: false,
    },
  ];
  for (const c of cases) await t.test(c.name, () => assert.equal(snapshotResult(c.inst, VIEWER) !== null, c.ok));
});

test('an accepted snapshot gives copies of its regions with numbers and texts', () => {
  const inst = snapshot({ regions: [region({ idx: '3', area: '50' })] });
  const out = snapshotResult(inst);
  assert.deepEqual(out.regions, [{ idx: 3, bbox: [1, 2, 10, 20], centroid: [5, 9], area: 50, maskDataUrl: PNG }]);
  assert.notEqual(out.regions[0].bbox, inst.regions[0].bbox);
  assert.deepEqual([out.W, out.H, out.background, out.gif], [343, 1040, PNG, null]);
});

test('the size a PNG data: URL declares in its header', () => {
  const fixture = instrumentFixture();
  const png = `data:image/png;base64,${Buffer.from(fixture.png).toString('base64')}`;
  const cases = [
    [png, { w: fixture.width, h: fixture.height }],
    [png.slice(0, 40), null],
    [PNG, null],
    ['data:image/gif;base64,R0lGODlhAQABAAAAACw=', null],
    ['data:image/png;base64,!!!!', null],
  ];
  for (const [url, size] of cases) assert.deepEqual(pngHeaderSize(url), size, url.slice(0, 40));
});
