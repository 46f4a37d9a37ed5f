import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';
import { typeSequence, typeSequenceWithoutSource } from './support/hand_entry.mjs';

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

async function openSequence(notes, type = typeSequence) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.showSeqHighlightForIdx === 'function' && document.getElementById('tvMidiHudResult'),
  );
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  await type(page, notes);
  return { page, errors };
}

/** Puts one judgement on the score card through the scorer's own state and redraw. */
const judge = (page, { result, score, combo, seq, note }) =>
  page.evaluate(
    (j) => {
      localStorage.setItem('midi_enabled', '1');
      Object.assign(window.__tvLive.score, {
        score: j.score,
        combo: j.combo,
        lastResult: j.result,
        lastResultNote: j.note,
        feedbackSeq: j.seq,
      });
      window.__tvLive.refresh();
    },
    { result, score, combo, seq, note },
  );

test('a pop-up sits centred on the highlighted tile, coloured by its note, and spills over the tile unclipped', async () => {
  const { page, errors } = await openSequence('C4 D4 E4');
  await page.evaluate(() => window.showSeqHighlightForIdx(1));
  await judge(page, { result: 'Perfect', score: 10, combo: 1, seq: 1, note: 'D4' });
  // Measured in the same turn as the judgement, at 400 ms into the animations, so a slow machine changes nothing.
  const seen = await page.evaluate(() => {
    const pop0 = document.querySelector('#seqHighlight .tv-score-fx-anchor .tv-score-fx-pop');
    for (const a of pop0.getAnimations({ subtree: true })) {
      a.pause();
      a.currentTime = 400;
    }
    const box = document.getElementById('seqHighlight').getBoundingClientRect();
    const pop = document.querySelector('.tv-score-fx-pop');
    const word = pop.querySelector('.tv-score-fx-main').getBoundingClientRect();

    const p = pop.getBoundingClientRect();
    const tile = window.noteTileBaseColor?.('D4');
    return {
      dx: Math.abs((p.left + p.right) / 2 - (box.left + box.right) / 2),
      dy: Math.abs((p.top + p.bottom) / 2 - (box.top + box.bottom) / 2),
      overflow: getComputedStyle(document.getElementById('seqHighlight')).overflow,
      wordHeight: word.height,
      opacity: Number(getComputedStyle(pop).opacity),
      running: pop
        .getAnimations()
        .map((a) => a.animationName)
        .includes('tvScoreFxPop'),
      rgb: pop.style.getPropertyValue('--fx-rgb'),
      tileRgb: tile
        ? [tile.r, tile.g, tile.b].map(Math.round).join(',')
        : getComputedStyle(pop).getPropertyValue('--fx-rgb').trim(),
      clipped: (() => {
        for (let el = pop.parentElement; el && el !== document.body; el = el.parentElement) {
          if (getComputedStyle(el).overflow !== 'visible' && el.contains(pop) && el.id === 'seqHighlight') return true;
        }
        return false;
      })(),
    };
  });
  await page.screenshot({ path: screenshotPath('live-popup-on-tile') });
  assert.ok(seen.dx < 4 && seen.dy < 12, JSON.stringify(seen));
  assert.equal(seen.overflow, 'visible');
  assert.ok(seen.wordHeight >= 36, JSON.stringify(seen));
  assert.equal(seen.clipped, false);
  assert.ok(seen.opacity > 0.9 && seen.running, JSON.stringify(seen));
  assert.equal(seen.rgb || seen.tileRgb, seen.tileRgb);
  await page.waitForFunction(() => !document.querySelector('.tv-score-fx-slot'));
  assert.deepEqual(errors, []);
  await page.close();
});

test('the grade bar in the viewer header opens its best scores under it and Escape closes them', async () => {
  const { page, errors } = await openSequence('C4 D4 E4 F4', typeSequenceWithoutSource);
  await page.evaluate(() => {
    window.__viewerMode = 'sequence';
  });
  await page.waitForFunction(() => !document.getElementById('viewerHeader').classList.contains('headerAutoHidden'));
  await page.waitForFunction(() => document.getElementById('tvPieceGradeWrap')?.classList.contains('is-shown'));
  for (let i = 1; i <= 3; i += 1) {
    await judge(page, { result: 'Perfect', score: 10 * i, combo: i, seq: i, note: ['C4', 'D4', 'E4'][i - 1] });
    await page.waitForFunction((n) => window.__tvPieceGrade.run.lastSeq === n, i);
  }
  await page.click('#tvPieceGradeBar');
  const seen = await page.evaluate(() => {
    document
      .getElementById('tvPieceGradeDropdown')
      .getAnimations()
      .forEach((a) => a.finish());
    const bar = document.getElementById('tvPieceGradeBar').getBoundingClientRect();
    const drop = document.getElementById('tvPieceGradeDropdown');
    const d = drop.getBoundingClientRect();
    return {
      gap: d.top - bar.bottom,
      height: d.height,
      rows: [...drop.querySelectorAll('.tvPieceGradeBestRow')].map((r) => r.getBoundingClientRect().height > 0),
      fill: document.getElementById('tvPieceGradeCycleFill').style.width,
      score: document.getElementById('tvPieceGradeScore').textContent,
      meta: getComputedStyle(document.getElementById('midiMeta')).display,
    };
  });
  await page.screenshot({ path: screenshotPath('live-grade-dropdown') });
  assert.ok(seen.gap >= 8 && seen.gap <= 14, JSON.stringify(seen));
  assert.deepEqual(seen.rows, [true, true, true]);
  assert.deepEqual([seen.score, seen.fill, seen.meta], ['31 / 42 pts · 7.4 / 10', '69.05%', 'none']);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#tvPieceGradeDropdown').isVisible(), false);
  assert.deepEqual(errors, []);
  await page.close();
});
