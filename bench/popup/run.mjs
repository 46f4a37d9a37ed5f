// Cost of the score pop-ups in the real page (see run.sh). Prints; asserts nothing.
// Each round puts one judgement on the score card, as the scorer does, and measures over the pop-up's life
// (1.1 s): the frames drawn and the main thread's task time (Chromium's own counters), in two styles: as shipped
// and with the effects off (no filters, shadows or gradients: the floor of drawing the same words and shapes).
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { typeSequenceWithoutSource } from '../../page/test/e2e/support/hand_entry.mjs';

const popups = Number(process.argv[2]) || 8;
const EFFECTS_OFF = `.tv-score-fx-pop, .tv-score-fx-pop * , .tv-score-fx-main::before { filter: none !important;
  text-shadow: none !important; box-shadow: none !important; background-image: none !important; }`;

async function measure(browser, server, effectsOff) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.showSeqHighlightForIdx === 'function' && document.getElementById('tvMidiHudResult'),
  );
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  await typeSequenceWithoutSource(page, 'C4 D4 E4 F4 G4');
  if (effectsOff) await page.addStyleTag({ content: EFFECTS_OFF });
  await page.evaluate(() => {
    localStorage.setItem('midi_enabled', '1');
    window.showSeqHighlightForIdx(1);
    window.__frames = 0;
    const count = () => {
      window.__frames += 1;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () =>
    Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const perFrame = [];
  for (let i = 0; i < popups; i += 1) {
    const a = await metric();
    const f0 = await page.evaluate(() => window.__frames);
    await page.evaluate((n) => {
      Object.assign(window.__tvLive.score, {
        score: 10 * n,
        combo: n,
        lastResult: 'Perfect',
        lastResultNote: 'D4',
        feedbackSeq: n,
      });
      window.__tvLive.refresh();
    }, i + 1);
    await page.waitForFunction(() => !document.querySelector('.tv-score-fx-slot'), null, { polling: 50, timeout: 0 });
    const b = await metric();
    const frames = (await page.evaluate(() => window.__frames)) - f0;
    perFrame.push(((b.TaskDuration - a.TaskDuration) * 1000) / Math.max(1, frames));
  }
  await page.close();
  perFrame.sort((x, y) => x - y);
  return perFrame[Math.floor(perFrame.length / 2)];
}

const server = await serveDist();
const browser = await launchBrowser();
try {
  const shipped = await measure(browser, server, false);
  const floor = await measure(browser, server, true);
  console.log(
    `popup: main-thread time per frame while a pop-up runs, median of ${popups}: as shipped ${shipped.toFixed(2)} ms,` +
      ` effects off (floor) ${floor.toFixed(2)} ms, ratio ${(shipped / floor).toFixed(2)} (goal: under 20 ms as shipped)`,
  );
} finally {
  await browser.close();
  await server.close();
}
