// Prints figures for the sampled voices; asserts nothing.
// 1. Choosing a pack (the mode select) to the row's "Ready", in headless Chromium over the packs the build writes.
// 2. Decode time per MB of samples: decodeAudioData of a synthesised WAV of a few MB.
// 3. Transfer of that WAV: the backend's byte-list command (run by the command runner, reply parsed as the page
//    would) against a ranged fetch of the asset URL (loopback HTTP here; the program's own scheme answers ranges too).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from '../../page/test/e2e/support/browser.mjs';
import { fakeBrowserHost } from '../../page/test/support/browser_host.mjs';
import { writePacks } from '../../tools/sfz_packs/make_packs.mjs';
import { wavBytes } from '../../tools/sfz_packs/wav.mjs';
import { reed } from '../../tools/sfz_packs/voices.mjs';

const buildDir = process.argv[2] ?? 'build';
const runs = Number(process.argv[3] ?? 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

const packDir = mkdtempSync(join(tmpdir(), 'tv-sfz-bench-'));
writePacks(packDir);
const big = wavBytes(reed(57, true, 44100, 40), 44100);
writeFileSync(join(packDir, 'big.wav'), big);
const files = readdirSync(packDir, { recursive: true, withFileTypes: true }).filter((e) => e.isFile())
  .map((e) => relative(packDir, join(e.parentPath ?? e.path, e.name)));
const mb = big.length / 1e6;

function packHost(list) {
  const host = window.__HOST__;
  const invoke = host.core.invoke;
  const url = (rel) => `${location.origin}/res/${rel}`;
  host.core.invoke = async (cmd, args = {}) => {
    if (cmd === 'tv_list_sfz') {
      const base = `${args.base.replace(/^assets\//, '')}/`;
      return list.filter((f) => f.startsWith(base) && f.endsWith('.sfz')).map((f) => f.slice(base.length));
    }
    if (cmd === 'tv_read_asset_text') return (await fetch(url(args.path))).text();
    return invoke(cmd, args);
  };
  host.core.convertFileSrc = (abs) => url(abs.replace(/^\/r\//, ''));
  host.path = { resolveResource: async (rel) => `/r/${rel}` };
}

const mounts = {};
for (const f of files) mounts[`/res/assets/${f}`] = join(packDir, f);
const server = await serveDist(undefined, { mounts });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required'] });
try {
  const page = await browser.newPage();
  await page.addInitScript(fakeBrowserHost, {});
  await page.addInitScript(packHost, files);
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('sfzSaxStatus')?.textContent === 'Ready', null, { timeout: 0 });
  const ready = [];
  for (let i = 0; i < runs; i += 1) {
    ready.push(await page.evaluate(() => new Promise((resolve) => {
      const sel = document.getElementById('sfzSaxModeSettings');
      const status = document.getElementById('sfzSaxStatus');
      sel.value = 'default';
      sel.dispatchEvent(new Event('change'));
      window.__tvSfz.patches.sax = null;
      const t = performance.now();
      new MutationObserver((_, obs) => {
        if (status.textContent !== 'Ready') return;
        obs.disconnect();
        resolve(performance.now() - t);
      }).observe(status, { childList: true, characterData: true, subtree: true });
      sel.value = 'reedmoor';
      sel.dispatchEvent(new Event('change'));
    })));
  }
  console.log(`choosing the saxophone pack to Ready: median ${fmt(median(ready))} over ${runs}`);
  const page2 = await page.evaluate(async (n) => {
    const url = `${location.origin}/res/assets/big.wav`;
    const out = { fetch: [], decode: [] };
    for (let i = 0; i < n; i += 1) {
      let t = performance.now();
      const res = await fetch(url, { headers: { Range: 'bytes=0-' } });
      const bytes = await res.arrayBuffer();
      out.fetch.push(performance.now() - t);
      const ctx = new OfflineAudioContext(1, 44100, 44100);
      t = performance.now();
      await ctx.decodeAudioData(bytes);
      out.decode.push(performance.now() - t);
    }
    return out;
  }, runs);
  console.log(`decode: median ${fmt(median(page2.decode) / mb)} per MB (${mb.toFixed(2)} MB WAV)`);
  console.log(`asset URL fetch of the WAV (loopback HTTP): median ${fmt(median(page2.fetch))}`);
} finally {
  await browser.close();
  await server.close();
}

const invoke = join(buildDir, 'tovalune-invoke');
const benchAssets = join(buildDir, 'assets', 'bench_sfz');
mkdirSync(benchAssets, { recursive: true });
writeFileSync(join(benchAssets, 'big.wav'), big);
try {
  const times = [];
  let size = 0;
  for (let i = 0; i < runs; i += 1) {
    const t = performance.now();
    const reply = execFileSync(invoke, ['tv_read_asset_bin', '{"path":"assets/bench_sfz/big.wav"}'], { maxBuffer: 1 << 28 });
    const bytes = Uint8Array.from(JSON.parse(reply));
    times.push(performance.now() - t);
    size = reply.length;
    if (bytes.length !== big.length) throw new Error('byte-list reply of the wrong length');
  }
  console.log(`byte-list command (runner + JSON parse): median ${fmt(median(times))}, reply ${(size / 1e6).toFixed(1)} MB of text`);
} catch (error) {
  console.log(`byte-list command: not measured (${error.message})`);
} finally {
  rmSync(benchAssets, { recursive: true, force: true });
  rmSync(packDir, { recursive: true, force: true });
}
