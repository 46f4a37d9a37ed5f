// Play mode while a piece plays, in headless Chromium: what the active-tile box shows after the strip, the zoom or
// the viewer's scroll changed under it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support/browser.mjs';
import { typeSequenceWithoutSource } from './support/hand_entry.mjs';
import { openPlayerPage } from './support/player_page.mjs';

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
const nextNote = (page, idx) => page.waitForFunction((i) => window.seqFollowActiveIdx > i, idx, { timeout: 20000 });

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
  await page.waitForFunction(() => document.querySelector('.viewerbox').scrollTop === 0, null, { timeout: 20000 });
  assert.deepEqual(errors, []);
  await page.close();
});
