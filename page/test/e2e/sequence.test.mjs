import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { typeSequence, typeSequenceWithoutSource } from './support/hand_entry.mjs';
import { openPlayerPage } from './support/player_page.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

/** A booted page with the built-in engine; status lines and page errors are recorded. */
const openPage = () => openPlayerPage(browser, server.url);

/** Clicks Pause in the page itself, in the same task that finds the piece playing; answers whether it was. */
const pauseWhilePlaying = (page) =>
  page.evaluate(() => {
    const playing = window.midiPreviewState.ctx?.state === 'running' && !window.midiPreviewState.isPaused;
    if (playing) document.getElementById('midiPreviewBtn').click();
    return playing;
  });

/** Records, on every frame, the active tile and the highlight's left edge until stopped. */
async function recordFollow(page) {
  await page.evaluate(() => {
    window.__follow = [];
    const tick = () => {
      const box = document.getElementById('seqHighlight');
      window.__follow.push({
        idx: window.seqFollowActiveIdx,
        left: box.style.left,
        top: box.style.top,
        opacity: box.style.opacity,
      });
      window.__followRaf = requestAnimationFrame(tick);
    };
    tick();
  });
}

test('three typed notes play: the highlight moves tile to tile, then the piece ends and rewinds', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => window.setAppTempoBpm(60, 'user'));
  await typeSequence(page, 'C4 D4 E4');
  const shown = await page.evaluate(() => ({
    items: window.lastSeqItems.map((i) => [i.note, i.startTicks, i.durTicks]),
    mode: window.__viewerMode,
    status: window.__statuses.at(-1),
    switchShown: document.getElementById('seqChainModeWrap').style.display,
  }));
  assert.deepEqual(shown.items, [
    ['C4', 0, 216],
    ['D4', 254, 216],
    ['E4', 508, 216],
  ]);
  assert.equal(shown.mode, 'sequence');
  assert.equal(shown.status, 'Sequence shown (3): C4 D4 E4');
  assert.equal(shown.switchShown, 'flex');
  await page.screenshot({ path: screenshotPath('sequence-learn') });

  await recordFollow(page);
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.__statuses.includes('Lecture terminée'));
  const follow = await page.evaluate(() => {
    cancelAnimationFrame(window.__followRaf);
    return window.__follow;
  });
  // A busy machine may drop frames (and with them a tile's turn), never the order: forward only, first to last.
  const order = follow.map((f) => f.idx).filter((i, k, all) => i >= 0 && i !== all[k - 1]);
  assert.ok(
    order.every((i, k) => k === 0 || i > order[k - 1]),
    `the active tile moves forward (${order})`,
  );
  assert.equal(order.at(-1), 2, `up to the last tile (${follow.length} frames)`);
  const lefts = new Set(follow.filter((f) => f.idx >= 0 && f.opacity === '1').map((f) => f.left));
  assert.equal(lefts.size, new Set(order).size, 'the box sits over a different tile for each index');
  const end = await page.evaluate(() => ({
    ctx: window.midiPreviewState.ctx,
    seek: document.getElementById('midiSeek').value,
    btn: document.getElementById('midiPreviewBtn').textContent,
  }));
  assert.deepEqual(end, { ctx: null, seek: '0', btn: '▶' });
  assert.deepEqual(errors, []);
  await page.close();
});

test('Play/Pause and seek on the player bar', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => window.setAppTempoBpm(40, 'user'));
  // Long enough (about 28 s) that a busy machine pauses it before it ends; the pause is clicked only while it plays.
  await typeSequence(page, 'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 '.repeat(3).trim());
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.getCurrentPlayheadSec() > 0.5);
  assert.ok(await pauseWhilePlaying(page), 'still playing when paused');
  const paused = await page.evaluate(() => ({
    btn: document.getElementById('midiPreviewBtn').textContent,
    at: window.getCurrentPlayheadSec(),
  }));
  assert.equal(paused.btn, '▶');
  // Paused for a while, the idle context is suspended; the playhead stands still all along.
  await page.waitForFunction(() => window.midiPreviewState.ctx?.state === 'suspended');
  const still = await page.evaluate(() => window.getCurrentPlayheadSec());
  assert.ok(Math.abs(still - paused.at) < 0.02, `the playhead stands still while paused (${paused.at} -> ${still})`);
  await page.click('#midiPreviewBtn');
  await page.waitForFunction((at) => window.getCurrentPlayheadSec() > at + 0.2, paused.at);
  assert.equal(await page.textContent('#midiPreviewBtn'), '⏸');

  // Seek while playing: the run starts again from the slider, on the tile under it.
  const stepSec = (254 / 480) * 1.5; // one typed step at 40 BPM
  const target = 4 * stepSec + 0.05;
  await page.evaluate((sec) => {
    const seek = document.getElementById('midiSeek');
    seek.value = String(sec);
    seek.dispatchEvent(new Event('change', { bubbles: true }));
  }, target);
  await page.waitForFunction(() => window.seqFollowActiveIdx === 4 || window.seqFollowActiveIdx === 5);
  const after = await page.evaluate(() => ({
    from: window.midiPreviewState.offsetSec,
    running: window.midiPreviewState.ctx?.state,
  }));
  assert.equal(after.running, 'running');
  assert.ok(Math.abs(after.from - target) < 0.002, `the run starts from the seek position (${after.from})`);

  // Seek while paused: Play starts from the new place instead of resuming.
  assert.ok(await pauseWhilePlaying(page), 'still playing when paused');
  await page.evaluate((sec) => {
    const seek = document.getElementById('midiSeek');
    seek.value = String(sec);
    seek.dispatchEvent(new Event('input', { bubbles: true }));
  }, stepSec + 0.01);
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.midiPreviewState.ctx?.state === 'running' && window.seqFollowActiveIdx >= 0);
  const restarted = await page.evaluate(() => ({
    from: window.midiPreviewState.offsetSec,
    idx: window.seqFollowActiveIdx,
  }));
  assert.ok(
    Math.abs(restarted.from - (stepSec + 0.01)) < 0.002,
    `restarted from the moved position (${restarted.from})`,
  );
  assert.ok(restarted.idx >= 1, `follows from the moved position (${restarted.idx})`);
  await page.click('#midiRestartBtn');
  assert.equal(await page.evaluate(() => window.midiPreviewState.ctx), null);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Play mode: the strip under the fixed highlight, and back to Learn mode', async () => {
  const { page, errors } = await openPage();
  await typeSequenceWithoutSource(page, 'C4 D4 E4 F4 G4');
  await page.click('#seqChainModeSwitch');
  await page.waitForFunction(() => window.__tvSnapWindowActive === true && window.__tvSeqModeSwitchingUntil === 0);
  const play = await page.evaluate(() => ({
    mode: window.getSeqChainMode(),
    text: document.getElementById('seqChainModeText').textContent,
    placed: window.lastSeqPlaced.map((p) => [p.idx, p.x]),
    tight: document.querySelector('.viewerbox').classList.contains('tvPlayCinemaTight'),
    collapsed: document.body.classList.contains('tvDockCollapsed'),
  }));
  assert.equal(play.mode, 'snap');
  assert.equal(play.text, 'Grid Mode');
  assert.deepEqual(play.placed[0], [0, 369], 'the first note sits in the second slot');
  assert.equal(play.tight, true);
  assert.equal(play.collapsed, true);
  await page.screenshot({ path: screenshotPath('sequence-play') });
  await page.click('#seqChainModeSwitch');
  await page.waitForFunction(() => window.__tvSnapWindowActive === false && window.getSeqChainMode() === 'follow');
  assert.equal(await page.textContent('#seqChainModeText'), 'Play Mode');
  assert.deepEqual(errors, []);
  await page.close();
});
