// Where an import's time goes: a CPU profile of one import in headless Chromium, self time by function
// (build the page with TOVALUNE_PAGE_DEBUG=1 for readable names; TV_DIST serves another build of it).
// Usage: node bench/midi_import/profile.mjs [ROUNDS]
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { importToTiles, openImportPage, writeBigSong } from './import_page.mjs';

const rounds = Number(process.argv[2]) || 1;
// Function names whose direct callees are listed with their inclusive time (e.g. finishImport,onValidate).
const focus = (process.argv[3] ?? '').split(',').filter(Boolean);
const callees = new Map();
const file = writeBigSong('tv-midi-profile-');
const server = await serveDist(process.env.TV_DIST || undefined);
const browser = await launchBrowser();
const self = new Map();
const inclusive = new Map();
let total = 0;
try {
  for (let r = 0; r < rounds; r += 1) {
    const page = await openImportPage(browser, server);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    const finished = new Promise((resolve) => cdp.once('Profiler.consoleProfileFinished', resolve));
    await importToTiles(page, file, 'import');
    const { profile } = await finished;
    total += (profile.endTime - profile.startTime) / 1000;
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const dt = profile.timeDeltas;
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
    const keyOf = (n) => `${n.functionName || '(anon)'} ${n.url.split('/').pop()}:${n.lineNumber + 1}`;
    profile.samples.forEach((id, i) => {
      const ms = (dt[i] ?? 0) / 1000;
      const key = keyOf(byId.get(id).callFrame);
      self.set(key, (self.get(key) ?? 0) + ms);
      for (let at = id, below = null; at !== undefined; below = at, at = parent.get(at)) {
        const name = byId.get(at).callFrame.functionName;
        if (below !== null && focus.includes(name)) {
          const k = `${name} > ${keyOf(byId.get(below).callFrame)}`;
          callees.set(k, (callees.get(k) ?? 0) + ms);
        }
      }
      const seen = new Set();
      for (let at = id; at !== undefined; at = parent.get(at)) {
        const k = keyOf(byId.get(at).callFrame);
        if (seen.has(k)) continue;
        seen.add(k);
        inclusive.set(k, (inclusive.get(k) ?? 0) + ms);
      }
    });
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
// The `count` largest entries of `map` (function -> ms over every round), per round.
function printTop(title, map, count, keep = () => true) {
  if (title) console.log(title);
  const top = [...map]
    .filter(([k]) => keep(k))
    .sort((a, b) => b[1] - a[1])
    .slice(0, count);
  for (const [k, ms] of top) console.log(`${(ms / rounds).toFixed(1).padStart(8)} ms  ${k}`);
}
printTop(null, callees, 40);
printTop('inclusive:', inclusive, 60, (k) => !k.startsWith('('));
printTop('self:', self, 45, (k) => !k.startsWith('(idle)'));
console.log(`wall ${total / rounds} ms per round; load ${loadavg()[0].toFixed(1)}`);
