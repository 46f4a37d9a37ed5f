// Figures of the player's scheduler in the real page (real audio context). Prints; asserts nothing.
//  0. The first Play's wait against a later Play's, on the page of figure 1 and on fresh pages (medians of five): once the
//     view has settled after the piece is shown, and at once after it.
//  1. A piece of `minutes` minutes at 120 BPM: for every note handed to the engine, its lead (start time minus the
//     audio clock at hand-over) and its deviation from the exact start given by its tick.
//  2. A 2,000-note piece playing 10 s in Learn mode and 10 s in Play mode (at the opening's zoom, which the zoom
//     policy sets to fit the viewer, and at 100 %):
//     main-thread script time per frame, from Chromium's own counters (Performance.getMetrics ScriptDuration) and
//     the count of animation frames, with the SoundFont engine when the General MIDI SoundFont is found (the
//     built-in voices build audio nodes per note, which is counted as script too). Headless Chromium runs without a
//     GPU: canvas drawing is done in software. Also the CPU time of the renderer's main thread (script, style,
//     layout and paint), which a busy machine does not inflate as it does the wall-time counters.
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { ENGINE, openPage, playingPage, serveOptions, showPiece } from './play_page.mjs';
import { busiestDelta, rendererMainCpu } from './cpu.mjs';

const minutes = Number(process.argv[2] ?? 2);
// The figures to print (all by default): learn, play, play100, jitter; or first, first-at-once (figure 0 alone).
const only = new Set((process.argv[3] ?? 'learn,play,play100,jitter').split(','));
const STEP_SEC_120 = 254 / 960;

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

/** Marks in the page, for each click of Play, the time of its input event (when the browser took the click, so a
 * click held up behind the page's own work counts that wait) and the playhead's first move after it. */
async function markPlays(page) {
  await page.evaluate(() => {
    document.getElementById('midiPreviewBtn').addEventListener(
      'click',
      (ev) => {
        const mark = { clicked: ev.timeStamp, moved: null };
        window.__benchPlay = mark;
        const poll = () => {
          if (window.getCurrentPlayheadSec() > 0) mark.moved = performance.now();
          else setTimeout(poll, 1);
        };
        poll();
      },
      true,
    );
  });
}

/** A Play's wait on `page`: from its click until the playhead moves (the run starts 0.1 s after the click), as the
 * driver sees it (`driver`, its own steps before the click included) and in the page from the click's input event. */
async function playWait(page) {
  const clicked = Date.now();
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.getCurrentPlayheadSec() > 0, null, { timeout: 120000, polling: 10 });
  const driver = Date.now() - clicked;
  const mark = await page.waitForFunction(() => window.__benchPlay?.moved && window.__benchPlay);
  const { clicked: at, moved } = await mark.jsonValue();
  return { driver, page: Math.round(moved - at) };
}

/** The first Play's wait against a later one's (its floor), from one more page: with `settleMs`, the first Play comes
 * that long after the piece is shown, once the view has stopped fitting its zoom to the new piece. */
async function firstPlay(browser, server, count, settleMs) {
  const page = await openPage(browser, server, ENGINE);
  await markPlays(page);
  await showPiece(page, count);
  if (settleMs) await page.waitForTimeout(settleMs);
  const first = await playWait(page);
  await page.waitForFunction(() => window.getCurrentPlayheadSec() > 1, null, { timeout: 120000 });
  await page.click('#midiRestartBtn');
  const later = await playWait(page);
  await page.close();
  return { first, later };
}

/** Medians over five fresh pages of the first Play's wait against a later Play's, for each wait in `settles` (ms)
 * between the piece being shown and the first Play (0: at once). */
async function firstPlays(browser, server, count, settles) {
  for (const settleMs of settles) {
    const runs = [];
    for (let i = 0; i < 5; i += 1) runs.push(await firstPlay(browser, server, count, settleMs));
    const med = (play, seen) => runs.map((r) => r[play][seen]).sort((a, b) => a - b)[2];
    const figure = (seen) => {
      const [first, later] = [med('first', seen), med('later', seen)];
      const all = runs.map((r) => `${r.first[seen]}/${r.later[seen]}`).join(' ');
      return `first ${first} ms, later Play (floor) ${later} ms, ratio ${(first / later).toFixed(2)} (all: ${all})`;
    };
    console.log(
      `  first Play ${settleMs ? `${settleMs} ms after the piece is shown` : 'at once after the piece is shown'},` +
        ` median of 5 pages: ${figure('driver')}; load ${loadavg()[0].toFixed(1)}`,
    );
    console.log(`    the same in the page, from the click's input event: ${figure('page')}`);
  }
}

async function jitter(browser, server) {
  const engine = ENGINE;
  const page = await openPage(browser, server, engine);
  await markPlays(page);
  const count = Math.ceil((minutes * 60) / STEP_SEC_120);
  await showPiece(page, count);
  // The first Play comes after the SoundFont's start-up load and should wait for no load of its own: its wait against
  // the measured Play's. Pressed at once after the piece is shown, it meets the view still fitting its zoom.
  const firstWait = (await playWait(page)).driver;
  await page.waitForFunction(() => window.getCurrentPlayheadSec() > 1, null, { timeout: 120000 });
  await page.click('#midiRestartBtn');
  // The player reaches its engine by import, so the hand-over is seen where the notes leave the page: the SoundFont
  // engine hands each scheduler tick's calls to the worklet as one batch through the playback synthesizer's
  // callFunction (five numbers a call: its time, then its operation times 4 plus its argument count, operation 0 the
  // note-on, then its arguments); every note-on of a batch is a note handed over at that moment. The built-in voices
  // are built in the page with nothing of the window in between: this figure needs the SoundFont.
  if (engine !== 'soundfont') throw new Error('the hand-over figure needs the SoundFont engine (no SoundFont found)');
  await page.evaluate(() => {
    window.__handed = [];
    const synth = window.__sfState.synth;
    const call = synth.callFunction.bind(synth);
    synth.callFunction = (name, batch) => {
      const at = performance.now();
      const now = window.midiPreviewState.ctx?.currentTime;
      const events = name === 'tvSynthBatch' ? (batch?.events ?? []) : [];
      for (let i = 0; i < events.length; i += 5) {
        if (events[i + 1] >> 2 === 0 && Number.isFinite(now)) window.__handed.push({ t0: events[i], now, at });
      }
      return call(name, batch);
    };
  });
  const laterWait = (await playWait(page)).driver;
  await page.waitForFunction(() => window.midiPreviewState.ctx === null && window.__handed.length > 0, null, {
    timeout: (minutes * 60 + 30) * 1000,
    polling: 500,
  });
  const out = await page.evaluate((step) => {
    const h = window.__handed;
    const start = h[0].t0;
    return h.map((x, i) => ({ lead: x.t0 - x.now, dev: Math.abs(x.t0 - (start + i * step)), at: x.at }));
  }, STEP_SEC_120);
  if (process.env.TV_BENCH_DEBUG) {
    console.log(
      out
        .slice(0, 14)
        .map((x, i) => `#${i} lead ${(x.lead * 1000).toFixed(0)} at ${(x.at - out[0].at).toFixed(0)}`)
        .join('\n'),
    );
  }
  await page.close();
  const leads = out.map((x) => x.lead * 1000).sort((a, b) => a - b);
  const devs = out.map((x) => x.dev * 1e6).sort((a, b) => a - b);
  console.log(`scheduler (${engine}): ${out.length} of ${count} notes handed over in a ${minutes}-minute piece`);
  console.log(
    `  lead before start (ms): min ${leads[0].toFixed(1)}  p50 ${pct(leads, 0.5).toFixed(1)}  max ${leads.at(-1).toFixed(1)}` +
      `  late notes: ${leads.filter((l) => l <= 0).length}` +
      ` (at ${
        out
          .map((x, i) => [x.lead, i])
          .filter(([l]) => l <= 0)
          .map(([, i]) => `#${i}`)
          .join(' ') || '-'
      })`,
  );
  console.log(
    `  start deviation from the tick grid (µs): p50 ${pct(devs, 0.5).toFixed(3)}  max ${devs.at(-1).toFixed(3)}`,
  );
  console.log(
    `  Play's wait, click to the playhead moving: first Play ${firstWait} ms, a later Play (floor) ${laterWait} ms,` +
      ` ratio ${(firstWait / laterWait).toFixed(2)} (goal: the first Play waits for no load)`,
  );
  await firstPlays(browser, server, count, [1500, 0]);
}

async function frameCost(browser, server, mode, zoom) {
  const page = await playingPage(browser, server, mode, zoom);
  const slider = await page.evaluate(() => document.getElementById('zoom').value);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () =>
    Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await page.evaluate(() => {
    window.__frames = 0;
    const f = () => {
      window.__frames++;
      requestAnimationFrame(f);
    };
    requestAnimationFrame(f);
  });
  const cpuBefore = rendererMainCpu();
  const a = await metric();
  const at = Date.now();
  await page.waitForTimeout(10000);
  const b = await metric();
  const seconds = (Date.now() - at) / 1000;
  const cpuMs = busiestDelta(cpuBefore, rendererMainCpu());
  const frames = await page.evaluate(() => window.__frames);
  await page.close();
  const scriptMs = (b.ScriptDuration - a.ScriptDuration) * 1000;
  const taskMs = (b.TaskDuration - a.TaskDuration) * 1000;
  const where = zoom ? `zoom ${zoom} %` : `zoom of the opening, ${slider} %`;
  console.log(
    `frames (${mode === 'play' ? 'Play' : 'Learn'} mode, ${where}, ${ENGINE}, 2,000 notes, 10 s): ${frames} frames, script ${(scriptMs / frames).toFixed(2)} ms/frame,` +
      ` all main-thread tasks ${(taskMs / frames).toFixed(2)} ms/frame; script ${(scriptMs / seconds).toFixed(0)} ms a second;` +
      ` main-thread CPU ${(cpuMs / seconds).toFixed(0)} ms a second, ${(cpuMs / frames).toFixed(2)} ms/frame;` +
      ` load ${loadavg()[0].toFixed(1)}`,
  );
}

const server = await serveDist(process.env.TV_BENCH_DIST || undefined, serveOptions());
const browser = await launchBrowser();
try {
  if (only.has('learn')) await frameCost(browser, server, 'learn');
  if (only.has('play')) await frameCost(browser, server, 'play');
  // Without the zoom policy the canvas is as wide as the viewer divided by the zoom: at 100 % it is the viewer's width.
  if (only.has('play100')) await frameCost(browser, server, 'play', 100);
  if (only.has('jitter')) await jitter(browser, server);
  // The first Play's figures alone (the fresh pages of the jitter figure, without its whole piece played through):
  // "first" at once after the piece is shown and once the view has settled, "first-at-once" at once only.
  const firstCount = Math.ceil((minutes * 60) / STEP_SEC_120);
  if (only.has('first')) await firstPlays(browser, server, firstCount, [1500, 0]);
  if (only.has('first-at-once')) await firstPlays(browser, server, firstCount, [0]);
} finally {
  await browser.close();
  await server.close();
}
