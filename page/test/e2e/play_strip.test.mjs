// Play mode while a piece plays, in headless Chromium: what the active-tile box shows after the strip, the zoom or
// the viewer's scroll changed under it, and the dark look of its tiles.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.mjs';
import { typeSequenceWithoutSource } from './support/hand_entry.mjs';
import { openPlayerPage } from './support/player_page.mjs';
import { darkLookRgb } from '../../src/core/dark_look.js';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

/** Sixty-four typed notes half a second apart, playing in Play mode at the slider's `zoom` %. */
async function playing(zoom) {
  const { page, errors } = await openPlayerPage(browser, server.url);
  await page.evaluate(() => window.setAppTempoBpm(30, 'user'));
  await typeSequenceWithoutSource(page, 'C4 D4 E4 F4 G4 A4 B4 C5 '.repeat(8).trim());
  await page.click('#seqChainModeSwitch');
  await page.waitForFunction(() => window.__tvSnapWindowActive === true && window.__tvSeqModeSwitchingUntil === 0);
  await page.evaluate((z) => {
    const slider = document.getElementById('zoom');
    slider.value = String(z);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, zoom);
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.midiPreviewState.ctx?.state === 'running' && window.seqFollowActiveIdx >= 0);
  return { page, errors };
}

/** Waits until the active tile is past `idx` (the next note's box has been placed). */
const nextNote = (page, idx) => page.waitForFunction((i) => window.seqFollowActiveIdx > i, idx);

test('the lite pulse of the next note starts again while the last one still runs', async () => {
  const { page, errors } = await playing(60);
  // Pulses that last a minute, however slow the frames: only the end of its note takes one off.
  await page.addStyleTag({
    content: '#seqHighlight .tvFollowLitePulse.tvFollowLitePulseAnim { animation-duration: 60s !important; }',
  });
  const seen = await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const running = () => document.querySelector('#seqHighlight .tvFollowLitePulse')?.getAnimations()[0];
    const pulse = () => window.__tvTriggerFollowLitePulse(window.seqFollowPtr, 1000, 'C4');
    // From a frame, as the follow loop gives its pulses, once the last one runs (the end of a note takes it off).
    for (let attempt = 0; attempt < 200; attempt += 1) {
      await frame();
      const last = running();
      if (!last) pulse();
      if (last?.playState !== 'running' || last.startTime === null) continue;
      pulse();
      const next = running();
      return { again: Boolean(next) && next !== last, from: next?.currentTime ?? 0 };
    }
    return null;
  });
  assert.ok(seen, 'a pulse running when the next came');
  assert.ok(seen.again, 'a new animation runs');
  assert.ok(seen.from < 50, `from its start (${seen.from} ms)`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the box over the active tile follows a zoom change made while playing', async () => {
  const { page, errors } = await playing(60);
  const box = () =>
    page.evaluate(() => ({
      idx: window.seqFollowActiveIdx,
      width: Number.parseFloat(document.getElementById('seqHighlight').style.width),
      tile: 343 * window.getEffectiveZoom(),
    }));
  const first = await box();
  assert.ok(Math.abs(first.width - first.tile) < 0.5, `${first.width} px over a tile of ${first.tile} px`);
  await page.evaluate(() => {
    const slider = document.getElementById('zoom');
    slider.value = '40';
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  });
  await nextNote(page, first.idx);
  const later = await box();
  assert.ok(later.tile < first.tile, 'the tiles are smaller');
  assert.ok(Math.abs(later.width - later.tile) < 0.5, `${later.width} px over a tile of ${later.tile} px`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a viewer scrolled away while playing comes back to the strip at the next note', async () => {
  const { page, errors } = await playing(100);
  const scrolled = await page.evaluate(() => {
    const box = document.querySelector('.viewerbox');
    box.scrollTop = 240;
    return { top: box.scrollTop, idx: window.seqFollowActiveIdx };
  });
  assert.ok(scrolled.top > 0, 'at 100 % the strip is taller than the viewer');
  await nextNote(page, scrolled.idx);
  await page.waitForFunction(() => document.querySelector('.viewerbox').scrollTop === 0);
  assert.deepEqual(errors, []);
  await page.close();
});

/** The label band of Play mode's current tile as the canvas holds it: RGBA rows inside the band's edges. */
const labelBand = (page) =>
  page.evaluate(() => {
    const cv = document.getElementById('cv');
    const p = window.lastSeqPlacedByIdx[window.seqFollowPtr];
    const k = cv.height / window.lastSeqTileH;
    const [x0, x1] = [Math.ceil((p.x + 6) * k), Math.floor((p.x + 337) * k)];
    const [y0, y1] = [Math.ceil((p.y + 1044) * k), Math.floor((p.y + window.lastSeqTileH - 4) * k)];
    return [...cv.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data];
  });

test('in the dark theme the tiles hold the dark look in their pixels, and no canvas of the strip is filtered', async () => {
  const { page, errors } = await openPlayerPage(browser, server.url);
  const theme = (dark) =>
    page.evaluate(async (want) => {
      if (document.body.classList.contains('dark') !== want) document.getElementById('themeToggle').click();
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }, dark);
  await typeSequenceWithoutSource(page, 'C4 D4 E4 F4 G4 A4 B4 C5 '.repeat(4).trim());
  await page.click('#seqChainModeSwitch');
  await page.waitForFunction(() => window.__tvSnapWindowActive === true && window.__tvSeqModeSwitchingUntil === 0);

  // The same strip in both themes (the theme switch paints it again): each pixel of the label band, text included,
  // shows in the dark theme as the theme's filter would show the light one.
  await theme(false);
  const light = await labelBand(page);
  await theme(true);
  const dark = await labelBand(page);
  assert.equal(dark.length, light.length);
  assert.ok(light.length > 400, 'a band of pixels');
  let off = 0;
  for (let i = 0; i < light.length; i += 4) {
    if (dark[i + 3] !== light[i + 3]) off += 1;
    else if (light[i + 3] > 200) {
      const want = darkLookRgb(light[i], light[i + 1], light[i + 2]);
      if (want.some((c, j) => Math.abs(c - dark[i + j]) > 3)) off += 1;
    }
  }
  assert.equal(off, 0, `pixels not in the dark look: ${off} of ${light.length / 4}`);
  assert.ok(
    dark[0] < 60 && light[0] > 240,
    `the band is dark (${dark[0]}) in the dark theme, white (${light[0]}) in the light`,
  );

  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.midiPreviewState.ctx?.state === 'running' && window.seqFollowActiveIdx >= 0);
  await nextNote(page, await page.evaluate(() => window.seqFollowActiveIdx));
  const filtered = await page.evaluate(() =>
    [...document.querySelectorAll('.viewerbox canvas')].map((c) => [c.id || c.className, getComputedStyle(c).filter]),
  );
  assert.ok(filtered.length > 0, 'the viewer shows a canvas');
  assert.deepEqual(
    filtered.filter(([, f]) => f !== 'none'),
    [],
    'no canvas of the viewer carries a filter',
  );
  assert.deepEqual(errors, []);
  await page.close();
});
