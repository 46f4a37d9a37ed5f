// Prompt to playable piece in the page, in headless Chromium: from the Generate button's click to the generated
// song loaded (dialog closed, mixed) and to its viewed track shown as tiles, over ten prompts of different
// families. Prints the medians; asserts nothing. Goal: under 300 ms to the piece loaded.
import { cpus, loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { serveOptions } from '../scheduler/play_page.mjs';

const PROMPTS = ['jazz swing', 'rock 70 stadium drums', 'funk 70s', 'lofi hip hop', 'bossa nova', 'metal', 'reggae one drop',
  'house techno', 'cinematic epic', 'country bluegrass'];
const rounds = Number(process.argv[2]) || 1;

// With the SoundFont served, a generated song plays as it does for the user.
const server = await serveDist(undefined, serveOptions());
const browser = await launchBrowser();
const loaded = [];
const tiles = [];
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url);
  await page.waitForFunction(() => typeof window.tvOpenAiBacking === 'function' && window.__tvFingering?.imagesSettled?.());
  await page.evaluate(() => {
    document.getElementById('busyOverlay')?.remove();
    const modal = document.getElementById('aiMidiModal');
    new MutationObserver(() => { if (modal.style.display === 'none' && window.__benchStart) window.__benchLoaded ??= performance.now(); })
      .observe(modal, { attributes: true, attributeFilter: ['style'] });
    window.addEventListener('tv:piece-change', (ev) => {
      // The tiles may be drawn before the dialog closes: the first draw after the click counts.
      if (window.__benchStart && ev.detail.fields.includes('lastSeqItems') && window.lastSeqItems?.length) window.__benchTiles ??= performance.now();
    });
    document.getElementById('aiMidiGenerate').addEventListener('click', () => { window.__benchStart = performance.now(); }, { capture: true });
  });
  let first = true;
  for (let r = 0; r < rounds; r += 1) {
    for (const prompt of PROMPTS) {
      if (first) await page.evaluate(() => window.tvOpenAiBacking('home'));
      else {
        // As a player asks for another song: "Again!" pauses the one that plays, Home asks to clear it, the
        // generator opens again.
        await page.click('#topAiBackingBtn');
        await page.click('#confirmOk');
        await page.waitForFunction(() => document.getElementById('aiMidiModal').style.display !== 'none');
      }
      first = false;
      await page.evaluate((text) => {
        Object.assign(window, { __benchStart: 0, __benchLoaded: undefined, __benchTiles: undefined });
        document.getElementById('aiStyleInput').value = text;
      }, prompt);
      await page.click('#aiMidiGenerate');
      await page.waitForFunction(() => window.__benchTiles && window.__benchLoaded, null, { timeout: 60000 });
      const t = await page.evaluate(() => [window.__benchLoaded - window.__benchStart, window.__benchTiles - window.__benchStart]);
      loaded.push(t[0]);
      tiles.push(t[1]);
    }
  }
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const max = (list) => Math.max(...list);
const min = (list) => Math.min(...list);
console.log(`generator in the page, ${loaded.length} Generates over ${PROMPTS.length} prompts of different families (16 bars):`);
const line = (list) => `median ${median(list).toFixed(0)} ms, min ${min(list).toFixed(0)} ms, max ${max(list).toFixed(0)} ms`;
console.log(`  click to piece loaded: ${line(loaded)} (goal < 300 ms)`);
console.log(`  click to tiles shown:  ${line(tiles)} (includes the two 60 ms steps before the sequence is built)`);
console.log(`  machine load average while measuring: ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
