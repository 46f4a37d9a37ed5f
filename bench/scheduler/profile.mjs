// Where a Play-mode frame's script time goes: a CPU profile of a 2,000-note piece playing 5 s in Play mode in
// headless Chromium, self and inclusive time by function per second of playing (build the page with
// TOVALUNE_PAGE_DEBUG=1 for readable names). Usage: node bench/scheduler/profile.mjs [learn|play] [ZOOM]
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { playingPage, serveOptions } from './play_page.mjs';

const mode = process.argv[2] ?? 'play';
const zoom = Number(process.argv[3]) || undefined;
const SECONDS = 5;
const server = await serveDist(process.env.TV_BENCH_DIST || undefined, serveOptions());
const browser = await launchBrowser();
const self = new Map();
const inclusive = new Map();
try {
  const page = await playingPage(browser, server, mode, zoom);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await page.waitForTimeout(SECONDS * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  await page.close();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const keyOf = (n) => `${n.functionName || '(anon)'} ${n.url.split('/').pop()}:${n.lineNumber + 1}`;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const key = keyOf(byId.get(id).callFrame);
    self.set(key, (self.get(key) ?? 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const k = keyOf(byId.get(at).callFrame);
      if (!seen.has(k)) inclusive.set(k, (inclusive.get(k) ?? 0) + ms);
      seen.add(k);
    }
  });
} finally {
  await browser.close();
  await server.close();
}
function printTop(title, map, count, keep) {
  console.log(title);
  const top = [...map]
    .filter(([k]) => keep(k))
    .sort((a, b) => b[1] - a[1])
    .slice(0, count);
  for (const [k, ms] of top) console.log(`${(ms / SECONDS).toFixed(1).padStart(8)} ms/s  ${k}`);
}
printTop('inclusive:', inclusive, 50, (k) => !k.startsWith('('));
printTop('self:', self, 40, (k) => !k.startsWith('(idle)'));
console.log(`${mode} mode, ${SECONDS} s; load ${loadavg()[0].toFixed(1)}`);
