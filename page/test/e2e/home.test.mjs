// Home, the Help & Tips view, the main menu and the Recents and Favourites windows in the bundled page, in
// headless Chromium; the screenshots are kept with the test output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { chunk, name, off, on, smf } from '../midifile/support/smf.mjs';

let server;
let browser;
// An imported piece starts its counted auto-play, which loads the SoundFont: a small one from Debian stands in.
useBrowser(
  (s, b) => {
    server = s;
    browser = b;
  },
  { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': '/usr/share/sounds/sf2/TimGM6mb.sf2' } },
);

/** The boxes of `selectors` once two frames apart give the same ones: a drag aimed at a box still moving misses. */
async function settledBoxes(page, selectors) {
  const read = () => Promise.all(selectors.map((sel) => page.locator(sel).boundingBox()));
  let boxes = await read();
  for (;;) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const again = await read();
    if (JSON.stringify(again) === JSON.stringify(boxes)) return again;
    boxes = again;
  }
}

async function openPage({ width = 1600, height = 1000 } = {}) {
  const page = await browser.newPage({ viewport: { width, height } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  await page.waitForSelector('#busyOverlay[aria-hidden="true"]', { state: 'attached' });
  await page.waitForFunction(
    () =>
      document.getElementById('homeLogoImg')?.complete &&
      document.getElementById('qsTilesGrid')?.dataset.qsBannerApplied === '1',
  );
  return { page, errors };
}

/**
 * Reads PNG screenshots in the page: the colours [r, g, b] of the first at `points` ([x, y], CSS pixels of a page at
 * scale 1) and, given two of one size, how far they lie apart: the mean difference per channel (levels) and the
 * share of channels more than 8 levels apart.
 */
function readShots(page, shots, points = []) {
  return page.evaluate(
    async ([pngs, at]) => {
      const data = await Promise.all(
        pngs.map(async (png) => {
          const img = new Image();
          img.src = `data:image/png;base64,${png}`;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.naturalWidth;
          c.height = img.naturalHeight;
          const ctx = c.getContext('2d');
          ctx.drawImage(img, 0, 0);
          return { pixels: ctx.getImageData(0, 0, c.width, c.height).data, width: c.width };
        }),
      );
      const [p, q] = data;
      const colours = at.map(([x, y]) => {
        const i = 4 * (Math.round(y) * p.width + Math.round(x));
        return [...p.pixels.slice(i, i + 3)];
      });
      if (!q) return { colours };
      let sum = 0;
      let over = 0;
      for (let i = 0; i < p.pixels.length; i += 1) {
        const d = Math.abs(p.pixels[i] - q.pixels[i]);
        sum += d;
        if (d > 8) over += 1;
      }
      return { colours, mean: sum / p.pixels.length, over: over / p.pixels.length };
    },
    [shots.map((png) => png.toString('base64')), points],
  );
}

const fitState = (page) =>
  page.evaluate(() => ({
    classes: [...document.getElementById('viewerHome').classList].filter(
      (c) => c.startsWith('tv-home-fit-') && c !== 'tv-home-fit-ready',
    ),
    overflow: (() => {
      const home = document.getElementById('viewerHome').getBoundingClientRect();
      const grid = document.getElementById('homeQuickStartPanel').getBoundingClientRect();
      return grid.bottom > home.bottom + 1 || grid.right > home.right + 1;
    })(),
  }));

test('Home: the six tiles, the wordmark of each theme, and a fit that never scrolls at any window size', async () => {
  const { page, errors } = await openPage();
  const tiles = await page.$$eval('.qsTile', (bs) =>
    bs.map((b) => [b.id, b.querySelector('.qsTileLabel').textContent]),
  );
  assert.deepEqual(tiles, [
    ['homeImportMidiBtn', 'MIDI to Fingering'],
    ['homeAiBackingBtn', 'Jam Generator'],
    ['homeScalesBtn', 'Practice Scales'],
    ['homeCarnettoBtnQuick', 'Fingering'],
    ['homeOpenCarnettoBtn2', 'Vezezo Dori'],
    ['homeAboutBtn', 'Help & Tips'],
  ]);
  assert.equal(await page.textContent('#homeAiBackingBtn + .qsTileInfo .qsDescLead'), 'Need a groove fast?');
  assert.match(await page.getAttribute('#homeLogoImg', 'src'), /home_wordmark_dark\.svg$/);
  assert.ok(
    await page.evaluate(() => document.getElementById('homeLogoImg').naturalWidth > 0),
    'the wordmark is drawn',
  );
  assert.deepEqual(await fitState(page), { classes: [], overflow: false });
  await page.screenshot({ path: screenshotPath('home-dark') });
  await page.evaluate(() => document.body.classList.remove('dark'));
  await page.waitForFunction(
    () =>
      /home_wordmark_light\.svg$/.test(document.getElementById('homeLogoImg').src) &&
      document.getElementById('homeLogoImg').complete,
  );
  await page.screenshot({ path: screenshotPath('home-light') });
  await page.evaluate(() => document.body.classList.add('dark'));
  for (const [width, height] of [
    [1100, 720],
    [820, 640],
  ]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(() => document.getElementById('viewerHome').classList.contains('tv-home-fit-tight'));
    const state = await fitState(page);
    assert.equal(state.classes.includes('tv-home-fit-hide-info'), true, `${width} x ${height}`);
    assert.equal(await page.evaluate(() => document.getElementById('viewerHome').scrollTop), 0);
    await page.screenshot({ path: screenshotPath(`home-narrow-${width}x${height}`) });
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('Home: the panel, the bands and the tiles look as their plain gradients and pictures, in both themes', async () => {
  const { page, errors } = await openPage();
  // what lies over and under the pictures' frame, the frame and the glow left out
  await page.addStyleTag({ content: '#qsTilesCard > .tvQsBgRotWrap, .tvQsHoverGlowLayer { visibility: hidden; }' });
  const clip = await page.locator('#homeQuickStartPanel').boundingBox();
  const shot = () => page.screenshot({ clip });
  const dark = await shot();
  await page.evaluate(() => document.body.classList.remove('dark'));
  const light = await shot();
  // the same style sheets with every stop's mix of nothing of currentcolor and the gradients' colour space taken
  // out, and the tile pictures scaled as a picture is by default
  const changed = await page.evaluate(() => {
    // the style sheet is minified, and the browser writes back a value without variables in its own way
    const mix = /color-mix\(\s*in srgb\s*,/;
    const plain = (text) => {
      let out = text;
      for (let at = out.search(mix); at >= 0; at = out.search(mix)) {
        const from = out.indexOf(',', at) + 1;
        let depth = 0;
        let i = from;
        for (; i < out.length && !(out[i] === ',' && depth === 0); i += 1) depth += { '(': 1, ')': -1 }[out[i]] ?? 0;
        const rest = /^,\s*currentcolor 0%\s*\)/.exec(out.slice(i));
        if (!rest) throw new Error(`not a mix of nothing of currentcolor: ${out.slice(at)}`);
        out =
          out.slice(0, at) +
          out
            .slice(from, i)
            .trim()
            .replace(/\s+100%$/, '') +
          out.slice(i + rest[0].length);
      }
      return out.replace(/\s+in srgb\s*,/g, ',');
    };
    let n = 0;
    for (const sheet of document.styleSheets) {
      for (const rule of sheet.cssRules) {
        for (const prop of ['background', 'background-image']) {
          const value = rule.style?.getPropertyValue(prop) ?? '';
          if (!value.includes('currentcolor 0%')) continue;
          rule.style.setProperty(prop, plain(value));
          n += 1;
        }
        if (/qsTileIcon/.test(rule.selectorText ?? '')) rule.style.removeProperty('image-rendering');
      }
    }
    return n;
  });
  assert.ok(changed >= 5, `gradients found: ${changed}`);
  const plainLight = await shot();
  await page.evaluate(() => document.body.classList.add('dark'));
  const plainDark = await shot();
  for (const [theme, one, two] of [
    ['dark', dark, plainDark],
    ['light', light, plainLight],
  ]) {
    const { mean, over } = await readShots(page, [one, two]);
    assert.ok(mean < 0.5 && over === 0, `${theme}: ${JSON.stringify({ mean, over })}`);
  }
  // each band tinted from the left in its tile's accent: more of it just right of the tile than at the far end
  const bands = await page.evaluate(() =>
    ['.qsBannerPlay', '.qsBannerJam'].map((sel) => {
      const band = document.querySelector(sel);
      const r = band.getBoundingClientRect();
      const tile = band.querySelector('.qsTile').getBoundingClientRect();
      return {
        accent: getComputedStyle(band).getPropertyValue('--bandAcc').trim(),
        y: r.top + 6,
        near: tile.right + 4,
        far: r.right - 8,
      };
    }),
  );
  const whole = await page.screenshot();
  for (const band of bands) {
    const {
      colours: [near, far],
    } = await readShots(
      page,
      [whole],
      [
        [band.near, band.y],
        [band.far, band.y],
      ],
    );
    // towards the accent: each channel moves the way the accent lies from the far end's colour
    const accent = band.accent.split(',').map(Number);
    const toward = accent.map((c, i) => Math.sign(c - far[i]) * (near[i] - far[i]));
    assert.ok(toward.every((d) => d >= 0) && toward.some((d) => d > 3), `${band.accent}: ${near} against ${far}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('Help & Tips: from the Home tile, a guide in the overlay, and Back to Home', async () => {
  const { page, errors } = await openPage({ width: 1400, height: 900 });
  await page.evaluate(() =>
    localStorage.setItem(
      'tv_piece_grade_best_scores_v2',
      JSON.stringify({
        pieces: {
          a: {
            label: 'Autumn <Leaves>',
            scores: { normal: { bestPoints: 120, bestGrade: 7.5, completed: true, updatedAt: 2 } },
          },
          b: {
            label: 'Blue Bossa',
            scores: { hard: { bestPoints: 120, bestGrade: 9, completed: true, updatedAt: 1 } },
          },
        },
      }),
    ),
  );
  await page.click('#homeAboutBtn');
  await page.waitForSelector('#viewerHelpTips', { state: 'visible' });
  assert.equal(await page.isVisible('#viewerHome'), false);
  const rows = await page.$$eval('#helpBestScoresBody tr', (trs) =>
    trs.map((tr) => tr.textContent.trim().replace(/\s+/g, ' ')),
  );
  assert.deepEqual(rows, ['1Blue BossaHard120', '2Autumn <Leaves>Normal120']);
  assert.equal(await page.$$eval('.helpTipCard', (cs) => cs.length), 4);
  assert.equal(await page.evaluate(() => document.body.classList.contains('tvHelpTipsDockMode')), true);
  await page.screenshot({ path: screenshotPath('help-view') });
  await page.click('.helpTipCard >> nth=2');
  await page.waitForSelector('#helpMediaOverlay.isOpen');
  assert.equal(await page.textContent('#helpMediaTitle'), 'Use the generator');
  await page.keyboard.press('Escape');
  await page.waitForSelector('#helpMediaOverlay:not(.isOpen)', { state: 'attached' });
  assert.equal(await page.isVisible('#viewerHelpTips'), true);
  await page.click('#helpTipsBackHome');
  await page.waitForSelector('#viewerHome', { state: 'visible' });
  assert.equal(await page.isVisible('#viewerHelpTips'), false);
  assert.equal(await page.evaluate(() => window.__viewerMode), 'home');
  assert.deepEqual(errors, []);
  await page.close();
});

function songFile() {
  const melody = [67, 69, 71, 72, 74, 72, 71, 69].flatMap((p) => [on(0, 0, p), off(240, 0, p)]);
  const file = join(mkdtempSync(join(tmpdir(), 'tv-home-')), 'blue-bossa.mid');
  writeFileSync(file, smf([chunk([name('Melody'), ...melody])]));
  return file;
}

const listText = (page, id) => page.$eval(`#${id}`, (el) => el.textContent.trim());

test('by clicks only: import, star, group, drag in, search, and reopen from the menu; the empty states first', async () => {
  const { page, errors } = await openPage({ width: 1700, height: 1000 });
  await page.waitForSelector('#recentTracksDock', { state: 'visible' });
  assert.equal(await listText(page, 'recentTracksDockList'), 'No recent tracks.');
  assert.equal(await listText(page, 'favoriteTracksDockList'), 'No favorites.');
  assert.deepEqual(
    await page.evaluate(() => [...document.getElementById('dockStack').children].slice(0, 2).map((c) => c.id)),
    ['recentTracksDock', 'favoriteTracksDock'],
  );
  await page.click('#quickStartMenuBtn');
  await page.hover('#tvMenuRecents');
  await page.waitForSelector('#tvMenuRecentsSub', { state: 'visible' });
  assert.equal(await listText(page, 'tvMenuRecentsSub'), 'No recent MIDI');
  await page.hover('#tvMenuFavorites');
  await page.waitForSelector('#tvMenuFavoritesSub', { state: 'visible' });
  assert.equal(await listText(page, 'tvMenuFavoritesSub'), 'No favorites');
  await page.screenshot({ path: screenshotPath('home-menu-open') });
  await page.keyboard.press('Escape');

  // Import from the Home tile.
  await page.click('#homeImportMidiBtn');
  const chooser = page.waitForEvent('filechooser');
  await page.click('#homeMidiChoose');
  await (await chooser).setFiles(songFile());
  await page.waitForFunction(() => document.querySelectorAll('#homeMidiTrackSelect option').length > 0);
  await page.click('#homeMidiOk');
  await page.waitForFunction(() => window.sequenceMode === true && window.lastSeqItems?.length > 0);

  // Back Home (the sequence in memory is cleared on the way), star the piece in the Recents window.
  await page.locator('#topHomeBtn, #compactHomeBtn').locator('visible=true').first().click();
  await page.click('#confirmOk');
  await page.waitForSelector('#recentTracksDock .tvRecentRow');
  assert.match(await listText(page, 'recentTracksDockList'), /blue-bossa\.mid/);
  await page.click('#recentTracksDock .tvFavStar');
  await page.waitForSelector('#favoriteTracksDock .tvFavRow');
  assert.equal(await page.getAttribute('#recentTracksDock .tvFavStar', 'title'), 'Remove from favorites');

  // A group, and the piece dragged onto its header.
  await page.click('#favoriteTracksDockAddGroupBtn');
  await page.waitForSelector('.tvFavGroupCreateInput');
  await page.keyboard.type('Bossa');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.tvFavGroupHeader[data-group-id]');
  const [row, head] = await settledBoxes(page, ['#favoriteTracksDock .tvFavRow', '.tvFavGroupHeader']);
  await page.mouse.move(row.x + 60, row.y + row.height / 2);
  await page.mouse.down();
  await page.mouse.move(row.x + 70, row.y + row.height / 2 + 10, { steps: 3 });
  await page.mouse.move(head.x + 60, head.y + head.height / 2, { steps: 8 });
  await page.mouse.up();
  await page.waitForFunction(() => document.querySelector('.tvFavGroupWrap .tvFavRow') !== null);
  const sections = await page.evaluate(() => ({
    ungrouped: document.querySelector('.tvFavDropZone[data-drop-group=""] .tvFavRow') !== null,
    inGroup: document.querySelector('.tvFavGroupWrap .tvFavRow')?.textContent,
  }));
  assert.deepEqual(sections, { ungrouped: false, inGroup: 'MIDIblue-bossa.mid✎' });
  assert.equal(await page.evaluate(() => window.__viewerMode), 'home', 'the click that ended the drag loaded nothing');

  // Found by search; a search that matches nothing.
  await page.fill('#favoriteTracksDockSearch', 'zzz');
  assert.equal(await listText(page, 'favoriteTracksDockList'), 'No matches.');
  await page.fill('#favoriteTracksDockSearch', 'BOSSA.M');
  assert.equal(await page.$$eval('#favoriteTracksDock .tvFavRow', (rs) => rs.length), 1);
  assert.equal(
    await page.$('#favoriteTracksDock .tvFavDropZone[data-drop-group=""]'),
    null,
    'no ungrouped match: the section is hidden',
  );
  await page.screenshot({ path: screenshotPath('home-docked-windows') });
  await page.focus('#favoriteTracksDockSearch');
  await page.keyboard.press('Escape');

  // Reopened from the menu's Favorites submenu, under its group.
  await page.click('#quickStartMenuBtn');
  await page.hover('#tvMenuFavorites');
  await page.waitForSelector('#tvMenuFavoritesSub .tvMenuFavoriteItem');
  assert.deepEqual(await page.$$eval('#tvMenuFavoritesSub > *', (els) => els.map((e) => e.textContent)), [
    '▾Bossa1',
    'blue-bossa.mid',
  ]);
  await page.screenshot({ path: screenshotPath('home-menu-favorites') });
  await page.click('#tvMenuFavoritesSub .tvMenuFavoriteItem');
  await page.waitForFunction(() => window.sequenceMode === true && window.lastSeqItems?.length > 0);
  assert.equal(await page.isVisible('#tvMenuFavoritesSub'), false);
  assert.equal(await page.isVisible('#recentTracksDock'), false, 'the windows go with Home');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Home: the background picture drawn from its copy looks as the picture through the filter, scale and mask', async () => {
  const { page, errors } = await openPage();
  const pictureReports = [];
  page.on('console', (m) => /Home picture/.test(m.text()) && pictureReports.push(m.text()));
  await page.waitForSelector('.tvQsBgRotLayer.is-visible.is-plain', { state: 'attached' });
  // A still copy of the frame with the shown layer at full strength (a difference shows six times more than at
  // rest), shot from the picture's copy, then from the picture itself under the layer's filter and the mask the
  // page gives the frame when it shows originals (after a change of size).
  // Taken in one step with its check: the pictures may change (and the shown layer with them) between two steps.
  const shot = await page.waitForFunction(() => {
    const frame = document.querySelector('#qsTilesCard > .tvQsBgRotWrap');
    const copy = frame.querySelector('.tvQsBgRotLayer.is-visible.is-plain > canvas');
    if (!copy || copy.width === 0 || copy.height === 0) return null;
    const still = frame.cloneNode(true);
    still.id = 'bgStill';
    still.querySelector('.tvQsBgRotLayer:not(.is-visible)')?.remove();
    // a cloned canvas comes blank: draw the copy into it
    still.querySelector('.tvQsBgRotLayer > canvas').getContext('2d').drawImage(copy, 0, 0);
    Object.assign(still.querySelector('.tvQsBgRotLayer').style, { transition: 'none', opacity: '1' });
    frame.style.visibility = 'hidden';
    frame.after(still);
    const r = still.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const clip = await shot.jsonValue();
  const a = await page.screenshot({ clip });
  await page.setViewportSize({ width: 1500, height: 1000 });
  await page.waitForFunction(() => document.querySelector('#qsTilesCard > .tvQsBgRotWrap').style.maskImage !== '');
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.waitForFunction(() => window.innerWidth === 1600);
  const look = await page.evaluate(() => {
    const still = document.getElementById('bgStill');
    const layer = still.querySelector('.tvQsBgRotLayer');
    const n = Number(layer.dataset.bgId.slice(2, 4)) + 32;
    layer.classList.remove('is-plain');
    layer.replaceChildren();
    layer.style.backgroundImage = `url("html_embedded_images/html_img_${String(n).padStart(3, '0')}.webp")`;
    still.style.maskImage = document.querySelector('#qsTilesCard > .tvQsBgRotWrap').style.maskImage;
    return { filter: getComputedStyle(layer).filter, mask: still.style.maskImage };
  });
  assert.match(look.filter, /grayscale\(1\) brightness\(0\.92\) contrast\(1\.02\)/);
  assert.match(look.mask, /linear-gradient/);
  await page.waitForFunction(async () => {
    const img = new Image();
    img.src = /url\("(.*)"\)/.exec(document.querySelector('#bgStill .tvQsBgRotLayer').style.backgroundImage)[1];
    await img.decode();
    return true;
  });
  const b = await page.screenshot({ clip });
  const diff = await readShots(page, [a, b]);
  // resampled once against twice: a level or two apart on average, hardly a pixel far off
  assert.ok(diff.mean < 2 && diff.over < 0.01, JSON.stringify(diff));
  assert.deepEqual(pictureReports, [], 'the copies are drawn by their worker, none on the page');
  assert.deepEqual(errors, []);
  await page.close();
});
