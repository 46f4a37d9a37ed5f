import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { typeSequence } from './support/hand_entry.mjs';
import { openPlayerPage } from './support/player_page.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

/** A booted page on the built-in engine with typed notes shown as tiles. */
async function openSequence(notes, viewport) {
  const { page, errors } = await openPlayerPage(browser, server.url, viewport);
  await typeSequence(page, notes);
  return { page, errors };
}

test('a loop of three tiles plays five times round with the highlight on those tiles only', async () => {
  const { page, errors } = await openSequence('C4 D4 E4 F4 G4 A4 B4 C5');
  await page.evaluate(() => window.setAppTempoBpm(120, 'user'));
  assert.equal(await page.evaluate(() => window.__tvSetLoopFromSelection([2, 3, 4])), true);
  assert.equal(await page.textContent('#loopOnBanner'), 'Loop : ON');
  await page.evaluate(() => {
    window.__follow = [];
    window.__jumps = 0;
    let lastJump = 0;
    const tick = () => {
      if (window.__loopJustJumpPerf !== lastJump) {
        lastJump = window.__loopJustJumpPerf;
        window.__jumps += 1;
      }
      if (window.midiPreviewState.ctx?.state === 'running') {
        window.__follow.push([
          window.seqFollowActiveIdx,
          Math.round(window.getCurrentPlayheadSec() * 1000),
          window.__jumps,
        ]);
      }
      window.__followRaf = requestAnimationFrame(tick);
    };
    tick();
  });
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.__jumps >= 4 && window.seqFollowActiveIdx === 4);
  await page.screenshot({ path: screenshotPath('practice-loop') });
  await page.click('#midiPreviewBtn');
  const trace = await page.evaluate(() => {
    cancelAnimationFrame(window.__followRaf);
    return window.__follow;
  });
  // A busy machine may drop frames (and with them a tile's turn), never the order: each round moves forward on
  // the loop's tiles and starts again at A.
  const rounds = [];
  for (const [idx, , jumps] of trace) (rounds[jumps] ??= []).push({ idx });
  assert.ok(rounds.length >= 5, `five times round (${JSON.stringify(trace)})`);
  for (const round of rounds.filter(Boolean)) {
    const tiles = round.map((f) => f.idx).filter((i) => i >= 0);
    assert.ok(
      tiles.every((i, k) => i >= 2 && i <= 4 && (k === 0 || i >= tiles[k - 1])),
      `only tiles 2..4, forward (${JSON.stringify(trace)})`,
    );
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the metronome, opened from the menu and linked to Play, ticks with the music and stops on pause', async () => {
  // Long enough (about 30 s) that a busy machine pauses it before it ends; the pause is clicked only while it plays.
  const { page, errors } = await openSequence(
    'C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5 A5 G5 F5 E5 D5 C5 B4 A4 '.repeat(3).trim(),
  );
  await page.evaluate(() => window.setAppTempoBpm(60, 'user'));
  await page.click('#quickStartMenuBtn');
  await page.click('#tvMenuTools');
  await page.click('#tvMenuToolMetronome');
  await page.waitForFunction(() => document.getElementById('metroPopup').style.display === 'block');
  await page.click('#metroSyncPlay');
  await page.evaluate(() => {
    window.__ticks = 0;
    new MutationObserver(() => {
      window.__ticks += 1;
    }).observe(document.getElementById('metroVizLabel'), { childList: true, characterData: true, subtree: true });
    document.getElementById('metroVizLabel').textContent = '';
    window.__ticks = 0;
  });
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(
    () =>
      document.getElementById('metroToggleBtn').textContent === 'Stop' &&
      window.__ticks >= 2 &&
      document.getElementById('metroHint').textContent === 'Running (speed x1.00)',
  );
  await page.screenshot({ path: screenshotPath('practice-metronome') });
  assert.ok(
    await page.evaluate(() => {
      const playing = window.midiPreviewState.ctx?.state === 'running';
      if (playing) document.getElementById('midiPreviewBtn').click();
      return playing;
    }),
    'still playing when paused',
  );
  await page.waitForFunction(() => document.getElementById('midiPreviewBtn').textContent === '▶');
  assert.equal(await page.textContent('#metroToggleBtn'), 'Start');
  const at = await page.evaluate(() => ({ ticks: window.__ticks, now: performance.now() }));
  // Two beats at 60 BPM pass on the page's clock: a running metronome would have ticked.
  await page.waitForFunction((t) => performance.now() > t + 2100, at.now);
  assert.equal(await page.evaluate(() => window.__ticks), at.ticks, 'no tick while paused');
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(
    (n) => window.__ticks > n && document.getElementById('metroToggleBtn').textContent === 'Stop',
    at.ticks,
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('an imported piece counts down before it plays; Play mode opens at the zoom that fills the viewer', async () => {
  const { page, errors } = await openSequence('C4 D4 E4 F4 G4 A4 B4 C5 D5 E5 F5 G5');
  await page.evaluate(() => {
    window.__tvSetMidiSource('import');
    window.__cdSteps = [];
    new MutationObserver(() => {
      const o = document.getElementById('tvLaunchCountdown');
      const text = o.classList.contains('tv-show') ? o.querySelector('.tv-cd-text').textContent : '-';
      if (window.__cdSteps.at(-1) !== text) window.__cdSteps.push(text);
    }).observe(document.getElementById('tvLaunchCountdown'), {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    document.getElementById('midiValidateBtn').click();
  });
  // Each step shows for 650 ms, which a busy machine's polling can miss: wait on what the observer saw.
  await page.waitForFunction(() => window.__cdSteps.includes('3'));
  await page.screenshot({ path: screenshotPath('practice-countdown') });
  await page.waitForFunction(
    () => window.__statuses.some((t) => t.startsWith('Pré-écoute')) && window.__cdSteps.at(-1) === '-',
  );
  const steps = await page.evaluate(() => window.__cdSteps);
  assert.deepEqual(
    steps.filter((s) => s !== '-'),
    ['Ready', '3', '2', '1', 'Play!'],
    `steps ${steps}`,
  );
  // Without a file behind it the imported piece leaves the player bar and the header hidden: their buttons are
  // reached from the page.
  await page.evaluate(() => {
    document.getElementById('midiRestartBtn').click();
    document.getElementById('seqChainModeSwitch').click();
  });
  await page.waitForFunction(
    () => window.__tvSnapWindowActive === true && Number(document.getElementById('zoom').value) > 30,
  );
  const zoom = await page.evaluate(() => {
    const box = document.querySelector('.viewerbox');
    return {
      slider: Number(document.getElementById('zoom').value),
      eff: window.getEffectiveZoom(),
      viewH: box.clientHeight,
      // The canvas's box times the zoom's scale on it (below 100 % the box is laid out at the size shown).
      tileH:
        document.getElementById('cv').offsetHeight *
        Number(/scale\(([\d.]+)\)/.exec(document.getElementById('cv').style.transform)?.[1]),
      unitsH: window.lastSeqTileH,
    };
  });
  assert.ok(
    Math.abs(zoom.tileH - 0.96 * zoom.viewH) < 0.03 * zoom.viewH,
    `the tiles are drawn to fill the viewer's height (${JSON.stringify(zoom)})`,
  );
  assert.ok(
    Math.abs(zoom.tileH - zoom.unitsH * zoom.eff) < 1,
    `the tiles are shown at the zoom (${JSON.stringify(zoom)})`,
  );
  await page.screenshot({ path: screenshotPath('practice-play-mode-zoom') });
  assert.deepEqual(errors, []);
  await page.close();
});

test('the loop popover stays inside the window as setting a point widens it', async () => {
  const { page, errors } = await openSequence('C4 D4 E4 F4 G4 A4 B4 C5');
  await page.click('#loopMoreBtn');
  await page.waitForFunction(() => document.querySelector('.loopPopoverPanel')?.style.visibility === 'visible');
  const inside = () =>
    page.evaluate(() => {
      const panel = document.querySelector('.loopPopoverPanel').getBoundingClientRect();
      const end = document.getElementById('loopSetEndBtn').getBoundingClientRect();
      return { panelRight: Math.round(panel.right), endRight: Math.round(end.right), width: window.innerWidth };
    });
  const before = await inside();
  assert.ok(before.panelRight <= before.width, `opened inside the window: ${JSON.stringify(before)}`);
  // The start point's time replaces a dash in the row: the panel grows by its width.
  await page.click('#loopSetStartBtn');
  await page.waitForFunction(() => document.getElementById('loopStartLabel').textContent.trim() !== '—');
  await page.waitForFunction(
    () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))),
  );
  const after = await inside();
  assert.ok(
    after.panelRight <= after.width && after.endRight <= after.width,
    `the End button can still be reached: ${JSON.stringify(after)}`,
  );
  await page.click('#loopSetEndBtn');
  assert.deepEqual(errors, []);
  await page.close();
});
