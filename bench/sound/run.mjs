// Time from navigation start to the SoundFont status "Ready" (and to the preload's completion) with the General MIDI
// SoundFont of the program, and the memory of the page's processes once it is loaded. Prints figures; asserts nothing.
import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from '../../page/test/e2e/support/browser.mjs';

const SOUNDFONT = ['build/assets/soundfonts/FluidR3_GM.sf2', '/usr/share/sounds/sf2/FluidR3_GM.sf2'].find(existsSync);
const runs = Number(process.argv[2] ?? 3);

/** The Settings controls the preload reads, added when the page does not have them yet. */
function addSettingsControls() {
  document.addEventListener('DOMContentLoaded', () => {
    if (document.getElementById('midiEngineSettings')) return;
    document.body.insertAdjacentHTML('beforeend', '<select id="midiEngineSettings"><option value="soundfont" selected>'
      + 'SoundFont</option></select><span id="sfLoadStatus">Idle</span><button id="midiPreviewBtn">Play</button>');
  });
  window.__benchStatus = [];
  new MutationObserver(() => {
    const el = document.getElementById('sfLoadStatus');
    const last = window.__benchStatus.at(-1);
    if (el && el.textContent !== last?.text) window.__benchStatus.push({ text: el.textContent, at: performance.now() });
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

const kib = (line) => Number(line.split(/\s+/)[1]);
function processTreeMemory(marker) {
  const procs = readdirSync('/proc').filter((p) => /^\d+$/.test(p)).map((pid) => {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      return { pid, ppid: stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1],
        cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ') };
    } catch {
      return null;
    }
  }).filter(Boolean);
  const root = procs.find((p) => p.cmd.includes(marker) && !p.cmd.includes('--type='));
  const tree = new Set(root ? [root.pid] : []);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (tree.has(p.ppid) && !tree.has(p.pid)) { tree.add(p.pid); grew = true; }
  }
  let pss = 0;
  let rendererRss = 0;
  for (const p of procs.filter((x) => tree.has(x.pid))) {
    try {
      const rollup = readFileSync(`/proc/${p.pid}/smaps_rollup`, 'utf8').split('\n');
      pss += kib(rollup.find((l) => l.startsWith('Pss:')));
      if (p.cmd.includes('--type=renderer')) rendererRss = Math.max(rendererRss, kib(rollup.find((l) => l.startsWith('Rss:'))));
    } catch {
      // the process ended meanwhile
    }
  }
  return { pssMiB: pss / 1024, rendererRssMiB: rendererRss / 1024 };
}

async function oneRun(server) {
  const dir = mkdtempSync(join(tmpdir(), 'tv-bench-sound-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await context.newPage();
    await page.addInitScript(addSettingsControls);
    await page.goto(server.url);
    await page.waitForFunction(() => window.__sfLoadedOnce === true, null, { timeout: 120000 });
    const loadedAt = await page.evaluate(() => performance.now());
    const status = await page.evaluate(() => window.__benchStatus);
    const domReady = await page.evaluate(() => performance.getEntriesByType('navigation')[0]?.domContentLoadedEventEnd);
    const sf = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith('.sf2')).map((e) => [e.startTime, e.responseEnd])[0] ?? null);
    await new Promise((r) => setTimeout(r, 500));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const { metrics } = await cdp.send('Performance.getMetrics');
    const heap = metrics.find((m) => m.name === 'JSHeapUsedSize').value / 2 ** 20;
    // Ready within the preload's 3.5 s wait: the first Ready or Idle after Loading is Ready (past the wait it says Idle,
    // and Ready only once the load ends).
    const loading = status.findIndex((s) => s.text.startsWith('Loading'));
    const settled = status.find((s, i) => loading >= 0 && i > loading && (s.text === 'Ready' || s.text === 'Idle'));
    const inRace = settled?.text === 'Ready';
    return { ready: status.find((s) => s.text === 'Ready')?.at ?? null, inRace, loadedAt, heap, sf, domReady, ...processTreeMemory(dir),
      statuses: status.map((s) => `${s.text} @${Math.round(s.at)} ms`).join(' → ') };
  } finally {
    await context.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serveDist(undefined, { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': SOUNDFONT } });
const results = [];
try {
  for (let i = 0; i < runs; i += 1) results.push(await oneRun(server));
} finally {
  await server.close();
}
const ms = (x) => (x === null ? 'n/a' : `${Math.round(x)} ms`);
for (const [i, r] of results.entries()) {
  console.log(`run ${i + 1}: page parsed at ${ms(r.domReady)}; status ${r.statuses}; Ready at ${ms(r.ready)}; preload done at ${ms(r.loadedAt)}; `
    + `SoundFont fetched ${r.sf ? `${ms(r.sf[0])} to ${ms(r.sf[1])}` : 'n/a'}; `
    + `page processes PSS ${r.pssMiB.toFixed(0)} MiB, renderer RSS ${r.rendererRssMiB.toFixed(0)} MiB, `
    + `JS heap ${r.heap.toFixed(1)} MiB`);
}
const readies = results.map((r) => r.ready).filter((x) => x !== null);
console.log(`SoundFont (${SOUNDFONT}) over ${runs} runs: Ready median ${readies.length ? ms(median(readies)) : 'never'} `
  + `(${results.filter((r) => r.inRace).length}/${runs} within the 3.5 s preload race), preload done median ${ms(median(results.map((r) => r.loadedAt)))}, `
  + `memory after loading: PSS median ${median(results.map((r) => r.pssMiB)).toFixed(0)} MiB, renderer RSS median `
  + `${median(results.map((r) => r.rendererRssMiB)).toFixed(0)} MiB`);
