// What the page keeps per Play, engine aside: the page in headless Chromium (the e2e harness) imports a MIDI piece
// through the Home window and plays and pauses it CYCLES times on the SoundFont, as bench/memory/run.sh does in the
// program. After the cycles named in SNAP_AT (default "1 10 20") it collects the page's garbage (DevTools
// HeapProfiler.collectGarbage), reads the heap in use (Runtime.getHeapUsage) and the document's counters
// (Memory.getDOMCounters), counts the Web Audio nodes still alive by kind (the WebAudio domain: made less destroyed)
// and summarises a heap snapshot by constructor. It prints, per cycle, what the page made (made_counts.js: nodes and
// buffers by kind, automation events, worklet posts and their bytes), and, between the first and the last snapshot,
// the constructors whose objects grew. Memory the page keeps per Play grows in the collected heap; garbage does not.
// Usage: node bench/memory/heap.mjs [MIDI_FILE] [CYCLES] [PLAY_SECONDS]
//   SF2=path   the SoundFont served (default the 141 MB one the program ships, from fluid-soundfont-gm)
//   SNAP_AT="1 10 20"   after which cycles to collect and measure
//   ALLOC=1   also samples what the page's script allocates from the second cycle on, garbage included (HeapProfiler
//             sampling): the functions that allocate most per cycle, with their bytes, print at the end, then the
//             engine's own sites (iterators, join) by the page function that called them. Build the page with
//             TOVALUNE_PAGE_DEBUG=1 first to read the page's own function names rather than minified ones
//   STACKS_OF=name,name   with ALLOC=1: the callers (five frames) under which those functions allocate
//   UNDER=name,name   with ALLOC=1: all that is allocated while those functions run (their callees included), per
//             cycle, and by which functions below them (UNDER=tickUI: the follow loop's frames)
//   NO_FRAMES=1   the page gets no animation frame (the follow loop stands still, the notes play as ever): the floor
//             of what a Play allocates without the frame-by-frame follow
//   PLAY_MODE=snap   plays in Play mode (the strip of tiles slides on every frame) rather than Learn mode
//   DIST=dir   serve that built page instead of page/dist (an older build kept aside, for old/new pairs)
import { readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const midi = process.argv[2] ?? '/usr/share/games/openttd/baseset/openmsx/be_sharp_bw_redfarn.mid';
const cycles = Number(process.argv[3] ?? 20);
const playMs = Number(process.argv[4] ?? 4) * 1000;
const soundFont = process.env.SF2 ?? '/usr/share/sounds/sf2/FluidR3_GM.sf2';
const snapAt = new Set(
  (process.env.SNAP_AT ?? `1 ${Math.min(10, cycles)} ${cycles}`).split(/\s+/).filter(Boolean).map(Number),
);

const server = await serveDist(process.env.DIST || undefined, {
  mounts: { '/assets/soundfonts/FluidR3_GM.sf2': soundFont },
});
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));
await page.addInitScript({ path: join(here, 'made_counts.js') });
// Frames the page is given, counted by a loop of the bench's own (a busy machine gives fewer): the figures under
// UNDER are also given per frame.
await page.addInitScript({
  content: `window.__tvFrames = 0;
const tvFrame = window.requestAnimationFrame.bind(window);
const tvCount = () => { window.__tvFrames += 1; tvFrame(tvCount); };
tvFrame(tvCount);`,
});
await page.addInitScript({
  content: `const MIDI_B64 = ${JSON.stringify(readFileSync(midi).toString('base64'))};
const MIDI_NAME = ${JSON.stringify(basename(midi))};\n${readFileSync(join(here, 'import_piece.js'), 'utf8')}`,
});
const cdp = await page.context().newCDPSession(page);
// Web Audio nodes alive, by kind.
const nodes = new Map();
cdp.on('WebAudio.audioNodeCreated', ({ node }) => nodes.set(node.nodeId, node.nodeType));
cdp.on('WebAudio.audioNodeWillBeDestroyed', ({ nodeId }) => nodes.delete(nodeId));
await cdp.send('WebAudio.enable');
await page.goto(server.url);
await page.waitForFunction(
  () => typeof window.previewTrack === 'function' && window.__tvFingering?.imagesSettled?.(),
  null,
  { timeout: 0 },
);
await page.waitForFunction(() => window.__sfLoadedOnce === true, null, { timeout: 0 });

const started = Date.now();
await page.evaluate(async () => {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  window.tvUntil = async (what, test, limitMs = 600000) => {
    const end = Date.now() + limitMs;
    while (!test()) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(20);
    }
  };
  await window.tvImportPiece(window.tvUntil);
});
if (process.env.PLAY_MODE) {
  await page.evaluate((mode) => {
    const select = document.getElementById('seqChainMode');
    select.value = mode;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  }, process.env.PLAY_MODE);
}
if (process.env.NO_FRAMES === '1') {
  await page.evaluate(() => {
    window.requestAnimationFrame = () => 0;
  });
}

/** One Play of PLAY_MS of the piece and its Pause, driven in the page as a player does. */
const cycle = (number) =>
  page.evaluate(
    async ({ n, ms }) => {
      const $ = (id) => document.getElementById(id);
      const st = () => window.midiPreviewState;
      const before = window.tvMadeCounts();
      const seek = $('midiSeek');
      if (n > 1 && Number(seek.max) - Number(seek.value) < ms / 1000 + 10) {
        seek.value = '0';
        for (const type of ['input', 'change']) seek.dispatchEvent(new Event(type, { bubbles: true }));
      }
      // The first Play is the count-down's, which starts an imported piece by itself.
      if (n > 1) $('midiPreviewBtn').click();
      await window.tvUntil('playing', () => st().ctx?.state === 'running' && st().timer && st().isPaused !== true);
      const from = Number(window.getCurrentPlayheadSec());
      await window.tvUntil(
        'the run played',
        () => Number(window.getCurrentPlayheadSec()) - from >= ms / 1000 || !st().timer,
      );
      $('midiPreviewBtn').click();
      await window.tvUntil('paused', () => st().isPaused === true);
      return window.tvMadeSince(before);
    },
    { n: number, ms: playMs },
  );

/** The snapshot's objects by constructor (closures by function name, arrays and strings by kind). */
async function snapshotSummary() {
  const chunks = [];
  const onChunk = ({ chunk }) => chunks.push(chunk);
  cdp.on('HeapProfiler.addHeapSnapshotChunk', onChunk);
  await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
  cdp.off('HeapProfiler.addHeapSnapshotChunk', onChunk);
  const snap = JSON.parse(chunks.join(''));
  const fields = snap.snapshot.meta.node_fields;
  const types = snap.snapshot.meta.node_types[0];
  const [iType, iName, iSize] = ['type', 'name', 'self_size'].map((f) => fields.indexOf(f));
  const byKey = new Map();
  for (let i = 0; i < snap.nodes.length; i += fields.length) {
    const type = types[snap.nodes[i + iType]];
    if (type === 'hidden' || type === 'synthetic') continue;
    const name = snap.strings[snap.nodes[i + iName]];
    const key =
      type === 'object' || type === 'native'
        ? name
        : type === 'closure'
          ? `(closure ${name || 'anonymous'})`
          : type === 'array'
            ? `(array ${name})`
            : `(${type})`;
    const e = byKey.get(key) ?? { count: 0, bytes: 0 };
    e.count += 1;
    e.bytes += snap.nodes[i + iSize];
    byKey.set(key, e);
  }
  return byKey;
}

async function measure(n) {
  for (let i = 0; i < 3; i += 1) await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const dom = await cdp.send('Memory.getDOMCounters');
  const alive = {};
  for (const type of nodes.values()) alive[type] = (alive[type] ?? 0) + 1;
  const summary = await snapshotSummary();
  const sum = [...summary.values()].reduce((s, e) => s + e.bytes, 0);
  console.log(
    `after cycle ${n}: heap used ${(usedSize / 2 ** 20).toFixed(2)} MB (snapshot ${(sum / 2 ** 20).toFixed(2)} MB);` +
      ` DOM nodes ${dom.nodes}, listeners ${dom.jsEventListeners}; audio nodes alive ${JSON.stringify(alive)}`,
  );
  return { n, usedSize, summary };
}

const loadAvg = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `piece ${basename(midi)}, SoundFont ${basename(soundFont)}, ${cycles} cycles of ${playMs / 1000} s;` +
    ` machine load ${loadAvg()}`,
);
const snaps = [];
const sampling = process.env.ALLOC === '1';
let framesSampled = 0;
for (let n = 1; n <= cycles; n += 1) {
  const framesBefore = await page.evaluate(() => window.__tvFrames);
  const madeNow = await cycle(n);
  const frames = (await page.evaluate(() => window.__tvFrames)) - framesBefore;
  if (n > 1) framesSampled += frames;
  console.log(`cycle ${n}: ${frames} frames`);
  console.log(`cycle ${n}: made ${JSON.stringify(madeNow)}`);
  if (snapAt.has(n)) snaps.push(await measure(n));
  if (sampling && n === 1) {
    await cdp.send('HeapProfiler.startSampling', {
      samplingInterval: 1024,
      includeObjectsCollectedByMajorGC: true,
      includeObjectsCollectedByMinorGC: true,
    });
  }
}
if (sampling && cycles > 1) {
  const { profile } = await cdp.send('HeapProfiler.stopSampling');
  // Bytes allocated by each function itself (its allocation sites), summed over the cycles after the first.
  // A site of the engine's own (an iterator's next, keys, join: no script at all) is also counted under the nearest
  // function that called it, so that its garbage has an owner. The bench's counters (made_counts.js, an init script
  // with no address) wrap the platform's calls and allocate too: they are counted apart from the page.
  const byFunction = new Map();
  const byCaller = new Map();
  const stacksOf = new Set((process.env.STACKS_OF ?? '').split(',').filter(Boolean));
  const byStack = new Map();
  const under = new Set((process.env.UNDER ?? '').split(',').filter(Boolean));
  const underTotal = new Map();
  const underBy = new Map();
  // What a node allocates itself and through the engine's sites it calls.
  const ownBytes = (node) =>
    node.selfSize +
    node.children.filter((c) => !c.callFrame.url && c.callFrame.lineNumber < 0).reduce((s, c) => s + ownBytes(c), 0);
  let benchOwn = 0;
  const walk = (node, caller, inBench, path, inside = null) => {
    const { functionName, url, lineNumber, columnNumber } = node.callFrame;
    const root = inside ?? (under.has(functionName) ? functionName : null);
    const builtin = !url && lineNumber < 0;
    const bench = !url && lineNumber >= 0;
    const name = `${bench ? '(bench) ' : ''}${functionName || '(anonymous)'}`;
    const key = `${name} ${url.split('/').pop()}:${lineNumber + 1}:${columnNumber + 1}`;
    byFunction.set(key, (byFunction.get(key) ?? 0) + node.selfSize);
    const within = bench || (inBench && builtin);
    if (within) benchOwn += node.selfSize;
    if (builtin && node.selfSize > 0 && caller) {
      const site = `${name} <- ${caller}`;
      byCaller.set(site, (byCaller.get(site) ?? 0) + node.selfSize);
    }
    const framesNow = builtin ? path : [...path, `${name}:${lineNumber + 1}`];
    if (stacksOf.has(functionName)) {
      const stack = framesNow.slice(-5).reverse().join(' <- ');
      byStack.set(stack, (byStack.get(stack) ?? 0) + ownBytes(node));
    }
    if (root) {
      underTotal.set(root, (underTotal.get(root) ?? 0) + node.selfSize);
      const site = `${root}: ${builtin ? `${name} <- ${caller}` : key}`;
      if (node.selfSize > 0) underBy.set(site, (underBy.get(site) ?? 0) + node.selfSize);
    }
    for (const child of node.children) walk(child, builtin ? caller : key, within, framesNow, root);
  };
  walk(profile.head, '', false, []);
  const total = [...byFunction.values()].reduce((a, b) => a + b, 0);
  const per = cycles - 1;
  console.log(
    `script allocation per cycle (sampled, garbage included): ${(total / per / 2 ** 20).toFixed(2)} MB, of which` +
      ` the bench's own counters ${(benchOwn / per / 2 ** 20).toFixed(2)} MB; by function:`,
  );
  const top = [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.TOP ?? 25));
  for (const [key, bytes] of top) console.log(`  ${(bytes / per / 1024).toFixed(0)} KB\t${key}`);
  console.log('built-in sites by the page function that called them, per cycle:');
  const topBuiltin = [...byCaller].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.TOP ?? 25));
  for (const [site, bytes] of topBuiltin) console.log(`  ${(bytes / per / 1024).toFixed(0)} KB\t${site}`);
  for (const [root, bytes] of underTotal) {
    console.log(
      `while ${root} runs, per cycle: ${(bytes / per / 1024).toFixed(0)} KB (${framesSampled / per} frames a cycle,` +
        ` ${(bytes / Math.max(1, framesSampled)).toFixed(0)} bytes a frame), by function:`,
    );
    const rows = [...underBy].filter(([site]) => site.startsWith(`${root}: `));
    for (const [site, b] of rows.sort((a, b2) => b2[1] - a[1]).slice(0, Number(process.env.TOP ?? 25))) {
      console.log(`  ${(b / per / 1024).toFixed(1)} KB\t${site.slice(root.length + 2)}`);
    }
  }
  if (stacksOf.size) console.log(`where ${[...stacksOf].join(', ')} allocate, by caller, per cycle:`);
  for (const [stack, bytes] of [...byStack].sort((a, b) => b[1] - a[1]).slice(0, 30)) {
    console.log(`  ${(bytes / per / 1024).toFixed(0)} KB\t${stack}`);
  }
}
if (snaps.length >= 2) {
  const [first, last] = [snaps[0], snaps.at(-1)];
  const per = last.n - first.n;
  console.log(
    `heap used from cycle ${first.n} to ${last.n}: ${((last.usedSize - first.usedSize) / 2 ** 10).toFixed(0)} KB` +
      ` (${((last.usedSize - first.usedSize) / per / 2 ** 10).toFixed(1)} KB per Play)`,
  );
  const grown = [];
  for (const [key, e] of last.summary) {
    const was = first.summary.get(key) ?? { count: 0, bytes: 0 };
    if (e.count !== was.count || e.bytes !== was.bytes) {
      grown.push({ key, count: e.count - was.count, bytes: e.bytes - was.bytes });
    }
  }
  grown.sort((a, b) => Math.abs(b.bytes) - Math.abs(a.bytes));
  console.log(`what grew from cycle ${first.n} to ${last.n} (objects, bytes), largest first:`);
  for (const g of grown.slice(0, Number(process.env.TOP ?? 25))) console.log(`  ${g.count}\t${g.bytes}\t${g.key}`);
}
console.log(
  `page errors: ${errors.length ? errors.join(' | ') : 'none'}; took ${Math.round((Date.now() - started) / 1000)} s;` +
    ` machine load ${loadAvg()}`,
);
await browser.close();
await server.close();
