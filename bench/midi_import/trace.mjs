// Where an import's time goes on the main thread, as the browser's own timeline sees it: script, style, layout
// (forced layouts with the script that asked for them), paint and garbage collection between the choice of the file
// and the first frame after the tiles. Usage: node bench/midi_import/trace.mjs [ROUNDS]
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { importToTiles, openImportPage, writeBigSong } from './import_page.mjs';

const rounds = Number(process.argv[2]) || 1;
const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.stack',
  'blink.user_timing',
  'v8',
].join(',');
const KINDS = {
  FunctionCall: 'script',
  EvaluateScript: 'script',
  TimerFire: 'script',
  EventDispatch: 'script',
  FireAnimationFrame: 'script',
  RunMicrotasks: 'script',
  UpdateLayoutTree: 'style',
  Layout: 'layout',
  PrePaint: 'paint',
  Paint: 'paint',
  Layerize: 'paint',
  MinorGC: 'gc',
  MajorGC: 'gc',
  'V8.GC_SCAVENGER': 'gc',
  'V8.GC_MARK_COMPACTOR': 'gc',
};

const file = writeBigSong('tv-midi-trace-');
const server = await serveDist(process.env.TV_DIST || undefined);
const browser = await launchBrowser();
const totals = new Map();
const forced = new Map();
let wall = 0;
let cpu = 0;
const cpus = [];
try {
  for (let r = 0; r < rounds; r += 1) {
    const page = await openImportPage(browser, server);
    const cdp = await page.context().newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', { categories: CATEGORIES, transferMode: 'ReportEvents' });
    wall += await importToTiles(page, file);
    await cdp.send('Tracing.end');
    await complete;
    const mark = (name) => events.find((e) => e.name === name && e.ph !== 'E')?.ts;
    const t0 = mark('tv-start');
    const t1 = mark('tv-done');
    const main = events.find((e) => e.name === 'tv-start')?.tid;
    // Top-level slices only (an event inside another of the list counts once, under the outer one's kind),
    // except layouts and style recalcs, which are counted where they happen.
    const inSpan = events.filter((e) => e.tid === main && e.ph === 'X' && e.ts >= t0 && e.ts <= t1 && KINDS[e.name]);
    inSpan.sort((a, b) => a.ts - b.ts);
    let end = 0;
    let cpuRound = 0;
    for (const e of inSpan) {
      const kind = KINDS[e.name];
      if (kind === 'layout' || kind === 'style' || kind === 'gc' || e.ts >= end) {
        totals.set(`${kind} ${e.name}`, (totals.get(`${kind} ${e.name}`) ?? 0) + e.dur / 1000);
      }
      if (
        kind !== 'layout' &&
        kind !== 'style' &&
        kind !== 'gc' &&
        e.ts >= end &&
        process.env.TV_TRACE_TASKS &&
        r === 0
      ) {
        const d = e.args?.data ?? {};
        const inner = inSpan
          .filter(
            (x) =>
              x.name === 'FunctionCall' && x.ts >= e.ts && x.ts + x.dur <= e.ts + e.dur && x.args?.data?.functionName,
          )
          .slice(0, 3);
        const what = [
          d.functionName ? `${d.functionName}:${d.lineNumber}` : (d.type ?? d.id ?? ''),
          ...inner.map((x) => `${x.args.data.functionName}:${x.args.data.lineNumber}`),
        ].join(' ');
        console.log(
          `task at ${((e.ts - t0) / 1000).toFixed(1).padStart(7)} ms: ${(e.dur / 1000).toFixed(1).padStart(6)} ms ${e.name} ${what}`,
        );
      }
      if (kind !== 'layout' && kind !== 'style' && kind !== 'gc' && e.ts >= end) cpuRound += (e.tdur ?? e.dur) / 1000;
      if (kind !== 'layout' && kind !== 'style' && kind !== 'gc') end = Math.max(end, e.ts + e.dur);
      const stack = e.args?.beginData?.stackTrace;
      if (kind === 'layout' || kind === 'style') {
        const at = stack?.length
          ? stack
              .slice(0, 3)
              .map((f) => `${f.functionName || '(anon)'}:${f.lineNumber}`)
              .join(' < ')
          : '(frame)';
        const key = `${e.name} ${at}`;
        if (process.env.TV_TRACE_LAYOUTS && r === 0 && e.dur > 300) {
          console.log(
            `layout at ${((e.ts - t0) / 1000).toFixed(1).padStart(7)} ms: ${(e.dur / 1000).toFixed(1).padStart(6)} ms ${key}`,
          );
        }
        const seen = forced.get(key) ?? { ms: 0, n: 0 };
        forced.set(key, { ms: seen.ms + e.dur / 1000, n: seen.n + 1 });
      }
    }
    cpu += cpuRound;
    cpus.push(cpuRound.toFixed(0));
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
console.log('main thread, ms per round:');
for (const [k, ms] of [...totals].sort((a, b) => b[1] - a[1])) {
  console.log(`${(ms / rounds).toFixed(1).padStart(8)}  ${k}`);
}
console.log('layouts and style recalcs by the script that asked (three frames), ms per round:');
for (const [k, { ms, n }] of [...forced].sort((a, b) => b[1].ms - a[1].ms).slice(0, 30)) {
  console.log(`${(ms / rounds).toFixed(1).padStart(8)}  x${(n / rounds).toFixed(1)}  ${k}`);
}
console.log(
  `import to tiles ${(wall / rounds).toFixed(0)} ms per round; main thread's own time in tasks ${(cpu / rounds).toFixed(0)} ms per round (${cpus.join(' ')}); load ${loadavg()[0].toFixed(1)}`,
);
