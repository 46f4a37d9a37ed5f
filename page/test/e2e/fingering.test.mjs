import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { decodePng } from '../../../tools/artwork/png.mjs';
import { distDir, launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';

// Keys pressed per note on the built-in chart (region 24 of the lowest notes does not exist on it).
const NOTES = [
  { key: 'E4', lit: [2, 3, 8, 13, 17, 19] },
  { key: 'A2', lit: [3, 4, 8, 13, 17, 19, 21, 23] },
  { key: 'C#4', lit: [] },
  { key: 'G5', lit: [0, 2, 18] },
  { key: 'C6', lit: [1, 2, 5, 13] },
  { key: 'D#3', lit: [3, 8, 13, 17, 19, 21, 22] },
  { key: 'A#5', lit: [2, 13, 15] },
];
const THEMES = [
  // Light: a pressed key is painted dark over the light picture. Dark: the inverted canvas shows it light.
  { name: 'light', dark: false, isLit: (lum) => lum < 80, isUnlit: (lum) => lum > 150 },
  { name: 'dark', dark: true, isLit: (lum) => lum > 180, isUnlit: (lum) => lum < 110 },
];

let server;
let browser;
let regions;

// The pixel of each key farthest from its edge, where a pressed key shows without anti-aliasing.
function deepestPixel(region) {
  const [x0, y0] = region.bbox;
  const { width: w, height: h, rgba } = decodePng(readFileSync(join(distDir, region.maskDataUrl)));
  const depth = new Int32Array(w * h).fill(-1);
  let frontier = [];
  for (let i = 0; i < w * h; i++) {
    const x = i % w;
    const y = (i - x) / w;
    if (rgba[i * 4 + 3] && (x === 0 || y === 0 || x === w - 1 || y === h - 1)) {
      depth[i] = 0;
      frontier.push(i);
    }
    if (!rgba[i * 4 + 3]) depth[i] = 0;
  }
  for (let i = 0; i < w * h; i++) if (depth[i] === 0 && !rgba[i * 4 + 3]) frontier.push(i);
  let deepest = frontier[0];
  for (let d = 1; frontier.length; d++) {
    const next = [];
    for (const i of frontier) {
      const x = i % w;
      for (const j of [x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, i - w, i + w]) {
        if (j >= 0 && j < w * h && depth[j] === -1) {
          depth[j] = d;
          next.push(j);
          deepest = j;
        }
      }
    }
    frontier = next;
  }
  return [x0 + (deepest % w), y0 + Math.floor(deepest / w)];
}

before(async () => {
  server = await serveDist();
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.__tvFingering?.imagesSettled());
  regions = await page.evaluate(() => window.__tvFingering.regions.map((r) => ({ ...r })));
  for (const r of regions) r.deep = deepestPixel(r);
  await page.close();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openChart(dark) {
  const page = await browser.newPage({ viewport: { width: 400, height: 1080 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // The debug log starts enabled, so the status lines of start-up are its rows; it is hidden again afterwards.
  await page.addInitScript(() => localStorage.setItem('quorbel_debug_enabled_v1', '1'));
  await page.goto(server.url);
  await page.waitForFunction(() => document.querySelector('#debugLog .debugLine.lvl-status'));
  await page.evaluate(() => {
    window.__statusLines = [...document.querySelectorAll('#debugLog .debugLine.lvl-status .msg')]
      .map((m) => m.textContent)
      .reverse();
    window.DebugLog.setEnabled(false);
  });
  await page.waitForSelector('#busyOverlay[aria-hidden="true"]', { state: 'attached' });
  await page.evaluate((isDark) => {
    document.body.classList.toggle('dark', isDark);
    document.getElementById('tv-root').style.display = 'block';
    document.getElementById('viewerHome')?.style.setProperty('display', 'none');
    document.getElementById('canvasWrap').style.display = 'inline-block';
    window.__updateBgLayer();
  }, dark);
  return { page, errors };
}

// Regions whose mask is (almost) entirely painted on the canvas; throws when a region is half painted.
function litOnCanvas(page) {
  return page.evaluate(() => {
    const { maskImgs, regions: shown } = window.__tvFingering;
    const cv = document.getElementById('cv');
    const painted = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    const lit = [];
    for (const r of shown) {
      const [x0, y0, x1, y1] = r.bbox;
      const scratch = document.createElement('canvas');
      scratch.width = x1 - x0 + 1;
      scratch.height = y1 - y0 + 1;
      const ctx = scratch.getContext('2d');
      ctx.drawImage(maskImgs.get(r.idx), 0, 0);
      const mask = ctx.getImageData(0, 0, scratch.width, scratch.height).data;
      let on = 0;
      let hit = 0;
      for (let i = 0; i < mask.length; i += 4) {
        if (mask[i + 3] < 128) continue;
        on++;
        const x = x0 + ((i / 4) % scratch.width);
        const y = y0 + Math.floor(i / 4 / scratch.width);
        if (painted[(y * cv.width + x) * 4 + 3] > 128) hit++;
      }
      if (hit / on > 0.99) lit.push(r.idx);
      else if (hit / on > 0.2) throw new Error(`region ${r.idx} is partly painted (${hit}/${on})`);
    }
    return lit;
  });
}

async function litOnScreen(page, theme) {
  // The chart may be drawn zoomed: canvas pixels map to the screenshot by the canvas' shown size.
  const width = await page.evaluate(() => document.getElementById('cv').width);
  const shot = decodePng(await page.locator('#cv').screenshot());
  const scale = shot.width / width;
  const lit = [];
  for (const r of regions) {
    const [x, y] = r.deep.map((v) => Math.floor((v + 0.5) * scale));
    const p = (y * shot.width + x) * 4;
    const lum = 0.299 * shot.rgba[p] + 0.587 * shot.rgba[p + 1] + 0.114 * shot.rgba[p + 2];
    if (theme.isLit(lum)) lit.push(r.idx);
    else assert.ok(theme.isUnlit(lum), `region ${r.idx} is neither lit nor unlit on screen (luminance ${lum})`);
  }
  return lit;
}

for (const theme of THEMES) {
  test(`the chart lights exactly the keys of each note in the ${theme.name} theme`, async (t) => {
    const { page, errors } = await openChart(theme.dark);
    for (const note of NOTES) {
      await t.test(note.key, async () => {
        await page.evaluate((key) => window.loadSelectionFromNote(key), note.key);
        assert.deepEqual(await litOnCanvas(page), note.lit);
        assert.deepEqual(await litOnScreen(page, theme), note.lit);
      });
    }
    await page.evaluate(() => window.loadSelectionFromNote(window.normalizeNoteKey('0001 — e4')));
    assert.deepEqual(await litOnCanvas(page), NOTES[0].lit);
    await page.locator('#canvasWrap').screenshot({ path: screenshotPath(`fingering-chart-${theme.name}-E4`) });
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('start-up draws the chart and writes the ready status into the debug log', async () => {
  const { page } = await openChart(false);
  const lines = await page.evaluate(() => window.__statusLines);
  assert.deepEqual(lines, ['Ready. Preset JSON loaded (you can still import another JSON file).']);
  const layer = await page.evaluate(() => {
    const s = document.getElementById('bgLayer').style;
    return { filter: s.filter, width: s.width, height: s.height, image: s.backgroundImage };
  });
  assert.equal(layer.filter, 'none');
  assert.equal(`${layer.width} ${layer.height}`, '343px 1040px');
  assert.match(layer.image, /html_embedded_images\/html_img_006\.png/);
  await page.close();
});

test('in the dark theme a colourful picture is shown without filter and, once idle, without its white surroundings', async () => {
  const { page, errors } = await openChart(true);
  const source = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 343;
    c.height = 1040;
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, 343, 1040);
    ctx.fillStyle = '#d02020';
    ctx.fillRect(100, 200, 140, 600);
    ctx.fillStyle = '#fff';
    ctx.fillRect(150, 400, 40, 40);
    const url = c.toDataURL('image/png');
    window.__tvFingering.bgImg.src = url;
    return url;
  });
  await page.waitForFunction((src) => {
    const image = document.getElementById('bgLayer').style.backgroundImage;
    return image.includes('data:image/png') && !image.includes(src.slice(-40));
  }, source);
  const result = await page.evaluate(async () => {
    const style = document.getElementById('bgLayer').style;
    const copy = new Image();
    copy.src = style.backgroundImage.slice(5, -2);
    await copy.decode();
    const c = document.createElement('canvas');
    c.width = copy.width;
    c.height = copy.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(copy, 0, 0);
    const alpha = (x, y) => ctx.getImageData(x, y, 1, 1).data[3];
    return {
      colourful: window.__tvFingering.bgIsColorful,
      filter: style.filter,
      size: [copy.width, copy.height],
      alpha: { corner: alpha(0, 0), beside: alpha(50, 500), red: alpha(120, 300), enclosedWhite: alpha(170, 420) },
    };
  });
  assert.deepEqual(result, {
    colourful: true,
    filter: 'none',
    size: [343, 1040],
    alpha: { corner: 0, beside: 0, red: 255, enclosedWhite: 255 },
  });
  assert.deepEqual(errors, []);
  await page.close();
});

// A user reaches the menu from the first screen: the fingering view from the main menu, a right-click on a note
// button of the Instrument Setup window; in the window's two layouts (two columns when wide, a float when narrow).
test('the note colours menu opens above the Instrument Setup window, and its Apply renames and colours the note', async (t) => {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('#busyOverlay[aria-hidden="true"]', { state: 'attached' });
  await page.click('#quickStartMenuBtn');
  await page.click('#tvMenuTools');
  await page.click('#tvMenuToolFingering');
  await page.waitForFunction(() => window.__viewerMode === 'fingering');
  const layouts = [
    { name: 'two columns', width: 1600, layout: 'tvFsTwoColMode', note: 'E4', label: 'Mi', colour: '#22aa55' },
    { name: 'narrow float', width: 900, layout: 'tvFsReducedFloat', note: 'C4', label: 'Do', colour: '#3366cc' },
  ];
  for (const l of layouts) {
    await t.test(l.name, async () => {
      await page.setViewportSize({ width: l.width, height: 1000 });
      await page.waitForFunction((cls) => document.getElementById('carnettoPopup').classList.contains(cls), l.layout);
      const button = page.locator(`#notesBox .note-item[data-note="${l.note}"]`);
      await button.click({ button: 'right' });
      assert.equal(await page.locator('.note-ctx-menu').count(), 1, 'the menu opens');
      const onTop = await page.evaluate(() => {
        const r = document.getElementById('ctxApply').getBoundingClientRect();
        return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.id;
      });
      assert.equal(onTop, 'ctxApply', 'nothing lies over the menu');
      await page.fill('#ctxName', l.label);
      await page.fill('#ctxColor', l.colour);
      await page.screenshot({ path: screenshotPath(`fingering-note-colours-${l.layout}`) });
      await page.click('#ctxApply');
      assert.equal(await page.locator('.note-ctx-menu').count(), 0, 'Apply closes the menu');
      const [r, g, b] = [1, 3, 5].map((i) => Number.parseInt(l.colour.slice(i, i + 2), 16));
      assert.deepEqual(await button.evaluate((el) => [el.textContent, getComputedStyle(el).backgroundColor]), [
        l.label,
        `rgba(${r}, ${g}, ${b}, 0.55)`,
      ]);
    });
  }
  assert.deepEqual(errors, []);
  await page.close();
});
