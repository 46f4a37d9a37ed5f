// An instrument picture with red key marks, made by our own script, imported through the Instrument Setup window:
// the detected keys, the picture shown without its red, clicks on the new keys and a note lighting its keys.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { FIXTURE_KEYS, instrumentFixture } from '../../../tools/artwork/instrument_fixture.mjs';
import { launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';

let server;
let browser;

before(async () => {
  server = await serveDist();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function fingeringPage() {
  const page = await browser.newPage({ viewport: { width: 1500, height: 950 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('#busyOverlay[aria-hidden="true"]', { state: 'attached' });
  await page.waitForFunction(() => window.__tvFingering?.imagesSettled());
  await page.evaluate(() => window.showCarnettoFromHome());
  await page.waitForSelector('#importInstrumentBtn', { state: 'visible' });
  return { page, errors };
}

// Which regions are painted on the canvas: the alpha at each region's first opaque mask pixel.
function litRegions(page) {
  return page.evaluate(() => {
    const { regions, maskImgs } = window.__tvFingering;
    const cv = document.getElementById('cv');
    const painted = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    return regions
      .filter((r) => {
        const img = maskImgs.get(r.idx);
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        const m = ctx.getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < m.length; i += 4) {
          if (m[i + 3] < 255) continue;
          const x = r.bbox[0] + ((i / 4) % c.width);
          const y = r.bbox[1] + Math.floor(i / 4 / c.width);
          return painted[(y * cv.width + x) * 4 + 3] > 128;
        }
        return false;
      })
      .map((r) => r.idx);
  });
}

test('a marker picture imported end to end: keys detected, picture without red, keys clicked and lit', async () => {
  const { page, errors } = await fingeringPage();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importInstrumentBtn')]);
  await chooser.setFiles({ name: 'alto-map.png', mimeType: 'image/png', buffer: Buffer.from(instrumentFixture().png) });
  await page.waitForFunction(
    () => window.__tvFingering.DATA.regions.length === 6 && window.__tvFingering.imagesSettled(),
  );
  const chart = await page.evaluate(() => {
    const { DATA, bgImg } = window.__tvFingering;
    const c = document.createElement('canvas');
    c.width = DATA.W;
    c.height = DATA.H;
    const ctx = c.getContext('2d');
    ctx.drawImage(bgImg, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    let red = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (
        px[i + 3] > 40 &&
        px[i] >= 190 &&
        px[i] - px[i + 1] >= 110 &&
        px[i] - px[i + 2] >= 110 &&
        px[i + 1] <= 130 &&
        px[i + 2] <= 130
      ) {
        red++;
      }
    }
    return {
      W: DATA.W,
      H: DATA.H,
      background: DATA.background.slice(0, 5),
      red,
      name: document.getElementById('importInstrumentName').textContent,
      regions: DATA.regions.map((r) => ({ idx: r.idx, bbox: r.bbox, area: r.area })),
      baseline: window.__displayBaseline.regions.length,
    };
  });
  assert.deepEqual(
    chart.regions,
    FIXTURE_KEYS.map((k, idx) => ({ idx, ...k })),
  );
  assert.deepEqual(
    [chart.W, chart.H, chart.background, chart.red, chart.name, chart.baseline],
    [240, 600, 'blob:', 0, 'alto-map.png', 6],
  );

  // A click inside the L-shaped key's box but beside the key presses nothing; on the key it presses it.
  const box = await page.locator('#cv').boundingBox();
  const at = (x, y) => page.mouse.click(box.x + (x * box.width) / 240, box.y + (y * box.height) / 600);
  await page.fill('#note', '');
  await page.evaluate(() => window.__tvFingering.selected.clear());
  await at(85, 525);
  assert.deepEqual(await page.evaluate(() => [...window.__tvFingering.selected]), []);
  await at(64, 525);
  assert.deepEqual(await page.evaluate(() => [...window.__tvFingering.selected]), [5]);

  // A binding made for this instrument lights the note's keys on the new picture.
  await page.evaluate(() => window.__tvApplyCarnettoJsonObject({ E4: [0, 2, 5], F4: [1] }, 'alto keys'));
  await page.fill('#note', 'E4');
  await page.evaluate(() => window.loadSelectionFromNote('E4'));
  assert.deepEqual(await litRegions(page), [0, 2, 5]);
  await page.screenshot({ path: screenshotPath('instrument-import') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('a picture without red marks and a GIF alone leave the chart as it was', async () => {
  const { page } = await fingeringPage();
  const plain = Buffer.from(instrumentFixture({ keys: false }).png);
  const regionsBefore = await page.evaluate(() => window.__tvFingering.DATA.regions.length);
  for (const files of [
    [{ name: 'plain.png', mimeType: 'image/png', buffer: plain }],
    [
      {
        name: 'anim.gif',
        mimeType: 'image/gif',
        buffer: Buffer.from('R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==', 'base64'),
      },
    ],
  ]) {
    const ok = await page.evaluate(
      async (list) => {
        const made = list.map(
          (f) => new File([Uint8Array.from(atob(f.b64), (c) => c.charCodeAt(0))], f.name, { type: f.mimeType }),
        );
        return window.__tvHandleInstrumentImportFiles(made);
      },
      files.map((f) => ({ name: f.name, mimeType: f.mimeType, b64: f.buffer.toString('base64') })),
    );
    assert.equal(ok, true);
    assert.equal(await page.evaluate(() => window.__tvFingering.DATA.regions.length), regionsBefore);
  }
  await page.close();
});
