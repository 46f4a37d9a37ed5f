// Figures of the player's scheduler in the real page (real audio context). Prints; asserts nothing.
//  0. The first Play's wait against a later Play's, on the page of figure 1 and on fresh pages (medians of five): once the
//     view has settled after the piece is shown, and at once after it.
//  1. A piece of `minutes` minutes at 120 BPM: for every note handed to the engine, its lead (start time minus the
//     audio clock at hand-over) and its deviation from the exact start given by its tick.
//  2. A 2,000-note piece playing in Learn mode and in Play mode (at the opening's zoom, which the zoom policy sets to
//     fit the viewer, and at 100 %), five fresh pages of 10 s each, with a blank page sliding a strip of tiles after
//     each as the floor: main-thread script time per frame in windows of a second (median and p90), from Chromium's
//     own counters (Performance.getMetrics ScriptDuration) and the count of animation frames, with the SoundFont
//     engine when the General MIDI SoundFont is found (the built-in voices build audio nodes per note, which is
//     counted as script too). Headless Chromium runs without a
//     GPU: canvas drawing is done in software. Also the CPU time of the renderer's main thread (script, style,
//     layout and paint), which a busy machine does not inflate as it does the wall-time counters.
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { ENGINE, openPage, playingPage, serveOptions, showPiece, typePiece } from './play_page.mjs';
import { busiestDelta, rendererMainCpu } from './cpu.mjs';

const minutes = Number(process.argv[2] ?? 2);
// The figures to print (all by default): learn, play, play100, jitter; or first, first-at-once (figure 0 alone).
const only = new Set((process.argv[3] ?? 'learn,play,play100,jitter').split(','));
const STEP_SEC_120 = 254 / 960;

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

/** Marks in the page, for each click of Play, the time of its input event (when the browser took the click, so a
 * click held up behind the page's own work counts that wait), the moment the page was last ready for it (the typed
 * piece shown, or a restart done) and the playhead's first move after it. */
async function markPlays(page) {
  await page.evaluate(() => {
    window.__benchReady = null;
    // The piece is shown when the page says so, at the end of "Show sequence"'s step.
    window.addEventListener('tv:status', (ev) => {
      if (String(ev.detail?.line ?? '').startsWith('Sequence shown')) window.__benchReady = performance.now();
    });
    // A restart is done when the page's own handling of its click is over (this listener comes after it).
    document.getElementById('midiRestartBtn').addEventListener('click', () => {
      window.__benchReady = performance.now();
    });
    document.getElementById('midiPreviewBtn').addEventListener(
      'click',
      (ev) => {
        const mark = { clicked: ev.timeStamp, ready: window.__benchReady, moved: null };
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
 * driver sees it (`driver`, its own steps before the click included), in the page from the click's input event
 * (`page`) and in the page from the moment it was ready for the click (`shown`: the piece shown, or the restart done). */
async function playWait(page) {
  const clicked = Date.now();
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(() => window.getCurrentPlayheadSec() > 0, null, { timeout: 120000, polling: 10 });
  const driver = Date.now() - clicked;
  const mark = await page.waitForFunction(() => window.__benchPlay?.moved && window.__benchPlay);
  const { clicked: at, ready, moved } = await mark.jsonValue();
  return { driver, page: Math.round(moved - at), shown: ready === null ? NaN : Math.round(moved - ready) };
}

/** The first Play's wait against a later one's (its floor), from one more page where the notes are typed and shown
 * as a player does (hand entry, "Show sequence"): with `settleMs`, the first Play comes that long after the piece is
 * shown, once the view has stopped moving. */
async function firstPlay(browser, server, count, settleMs) {
  const page = await openPage(browser, server, ENGINE);
  await markPlays(page);
  await typePiece(page, count);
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
    console.log(
      `    the same in the page, from the moment the piece is shown (a later Play: the restart done): ${figure('shown')}`,
    );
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

const RUNS = 5;
const WINDOW_SEC = 1;

/**
 * Script time per animation frame on `page` over `seconds`, in windows of a second: for each window, Chromium's
 * script time (Performance.getMetrics ScriptDuration) over the frames drawn in it. Also the whole span's figures.
 */
async function frameWindows(page, seconds) {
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
  const frames = () => page.evaluate(() => window.__frames);
  const windows = [];
  const cpuBefore = rendererMainCpu();
  const at = Date.now();
  const first = { m: await metric(), f: await frames() };
  let last = first;
  for (let i = 0; i < seconds / WINDOW_SEC; i += 1) {
    await page.waitForTimeout(WINDOW_SEC * 1000);
    const now = { m: await metric(), f: await frames() };
    const n = now.f - last.f;
    if (n > 0) windows.push(((now.m.ScriptDuration - last.m.ScriptDuration) * 1000) / n);
    last = now;
  }
  const span = (Date.now() - at) / 1000;
  const cpuMs = busiestDelta(cpuBefore, rendererMainCpu());
  const n = last.f - first.f;
  return {
    windows,
    frames: n,
    script: ((last.m.ScriptDuration - first.m.ScriptDuration) * 1000) / n,
    tasks: ((last.m.TaskDuration - first.m.TaskDuration) * 1000) / n,
    cpu: cpuMs / n,
    perSecond: n / span,
  };
}

/**
 * The floor of a Play-mode frame, independent of the program: a blank page of the same browser whose strip of 2,000
 * tiles (drawn once on a canvas) slides under a fixed mark at every frame, placed from the audio clock.
 */
async function bareFrames(browser, seconds) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.setContent('<body style="margin:0;overflow:hidden;background:#111"><canvas id="s"></canvas></body>');
  await page.evaluate(() => {
    const ctx = new AudioContext();
    const strip = document.getElementById('s');
    strip.width = 16000;
    strip.height = 300;
    const g = strip.getContext('2d');
    for (let i = 0; i < 2000; i += 1) {
      g.fillStyle = `hsl(${(i * 37) % 360} 60% 50%)`;
      g.fillRect(i * 8, 40, 7, 220);
    }
    strip.style.willChange = 'transform';
    const slide = () => {
      strip.style.transform = `translateX(${-((ctx.currentTime * 480) % 14000).toFixed(1)}px)`;
      requestAnimationFrame(slide);
    };
    requestAnimationFrame(slide);
  });
  const out = await frameWindows(page, seconds);
  await page.close();
  return out;
}

/** The frame figure of each build in `builds` (`{ name, server }`), their runs alternating, with the floor's. */
async function frameCost(browser, builds, mode, zoom) {
  for (const b of builds) b.runs = [];
  const floor = [];
  const loads = [];
  let slider = '';
  for (let r = 0; r < RUNS; r += 1) {
    for (const b of r % 2 ? builds.slice().reverse() : builds) {
      const page = await playingPage(browser, b.server, mode, zoom);
      slider = await page.evaluate(() => document.getElementById('zoom').value);
      b.runs.push(await frameWindows(page, 10));
      await page.close();
    }
    floor.push(await bareFrames(browser, 5));
    loads.push(loadavg()[0].toFixed(1));
  }
  const sorted = (list) => list.slice().sort((x, y) => x - y);
  const med = (list) => sorted(list)[Math.floor(list.length / 2)];
  const bare = sorted(floor.flatMap((r) => r.windows));
  const where = zoom ? `zoom ${zoom} %` : `zoom of the opening, ${slider} %`;
  const ms = (v) => v.toFixed(2);
  console.log(
    `frames (${mode === 'play' ? 'Play' : 'Learn'} mode, ${where}, ${ENGINE}, 2,000 notes, ${RUNS} runs of 10 s),` +
      ` load after each run ${loads.join(' ')}:`,
  );
  for (const b of builds) {
    const ours = sorted(b.runs.flatMap((r) => r.windows));
    console.log(
      `  ${b.name}: script a frame over ${ours.length} windows of ${WINDOW_SEC} s: median ${ms(pct(ours, 0.5))} ms,` +
        ` p90 ${ms(pct(ours, 0.9))} ms; ratio to the floor: median ${(pct(ours, 0.5) / pct(bare, 0.5)).toFixed(1)},` +
        ` p90 ${(pct(ours, 0.9) / pct(bare, 0.9)).toFixed(1)} (goal: under 4 ms quiet, 8 ms at load 16);` +
        ` runs' medians ${b.runs.map((r) => ms(med(r.windows))).join(' ')} ms; frames a second` +
        ` ${b.runs.map((r) => r.perSecond.toFixed(0)).join(' ')}; all main-thread tasks` +
        ` ${b.runs.map((r) => ms(r.tasks)).join(' ')} ms/frame; main-thread CPU ${b.runs.map((r) => ms(r.cpu)).join(' ')} ms/frame`,
    );
  }
  console.log(
    `  floor (a blank page slides a strip of 2,000 tiles by the audio clock each frame, same browser, same runs):` +
      ` median ${ms(pct(bare, 0.5))} ms, p90 ${ms(pct(bare, 0.9))} ms; main-thread CPU` +
      ` ${floor.map((r) => ms(r.cpu)).join(' ')} ms/frame`,
  );
}

const server = await serveDist(process.env.TV_BENCH_DIST || undefined, serveOptions());
// TV_BENCH_DIST_B: a second build of the page whose frame runs alternate with this one's (e.g. the build before).
const builds = [{ name: 'this build', server }];
if (process.env.TV_BENCH_DIST_B) {
  builds.push({
    name: process.env.TV_BENCH_DIST_B,
    server: await serveDist(process.env.TV_BENCH_DIST_B, serveOptions()),
  });
}
const browser = await launchBrowser();
try {
  if (only.has('learn')) await frameCost(browser, builds, 'learn');
  if (only.has('play')) await frameCost(browser, builds, 'play');
  // Without the zoom policy the canvas is as wide as the viewer divided by the zoom: at 100 % it is the viewer's width.
  if (only.has('play100')) await frameCost(browser, builds, 'play', 100);
  if (only.has('jitter')) await jitter(browser, server);
  // The first Play's figures alone (the fresh pages of the jitter figure, without its whole piece played through):
  // "first" at once after the piece is shown and once the view has settled, "first-at-once" at once only.
  const firstCount = Math.ceil((minutes * 60) / STEP_SEC_120);
  if (only.has('first')) await firstPlays(browser, server, firstCount, [1500, 0]);
  if (only.has('first-at-once')) await firstPlays(browser, server, firstCount, [0]);
} finally {
  await browser.close();
  for (const b of builds) await b.server.close();
}
