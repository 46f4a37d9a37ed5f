// The sampled voices in headless Chromium with the packs the build writes beside the program: the voice rows reach
// "Ready" through the host's commands, and a note rendered through each pack sounds at its pitch and stops.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';

import { WAIT_LIMIT_MS, launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { writePacks } from '../../../tools/sfz_packs/make_packs.mjs';

const packDir = mkdtempSync(join(tmpdir(), 'tv-sfz-packs-'));
writePacks(packDir);
const packFiles = readdirSync(packDir, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile())
  .map((e) => relative(packDir, join(e.parentPath ?? e.path, e.name)));

/** In the page: the host's resource commands and asset URLs over the test server's /res/assets/ folder. */
function packHost(files) {
  const host = window.__HOST__;
  const invoke = host.core.invoke;
  const url = (rel) => `${location.origin}/res/${rel}`;
  host.core.invoke = async (cmd, args = {}) => {
    if (cmd === 'tv_list_sfz') {
      const base = `${args.base.replace(/^assets\//, '')}/`;
      return files
        .filter((f) => f.startsWith(base) && f.toLowerCase().endsWith('.sfz'))
        .map((f) => f.slice(base.length))
        .sort();
    }
    if (cmd === 'tv_read_asset_text') {
      const res = await fetch(url(args.path));
      if (!res.ok) throw `resource not found: ${args.path}`;
      return res.text();
    }
    return invoke(cmd, args);
  };
  host.core.convertFileSrc = (abs) => url(abs.replace(/^\/opt\/tovalune\//, ''));
  host.path = { resolveResource: async (rel) => `/opt/tovalune/${rel}` };
}

let server;
let browser;
let page;
const errors = [];
before(async () => {
  const mounts = { '/assets/soundfonts/FluidR3_GM.sf2': '/usr/share/sounds/sf2/TimGM6mb.sf2' };
  for (const f of packFiles) mounts[`/res/assets/${f}`] = join(packDir, f);
  server = await serveDist(undefined, { mounts });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript(fakeBrowserHost, {});
  await page.addInitScript(packHost, packFiles);
  await page.addInitScript(() => localStorage.setItem('tv_show_advanced_voices_menu_v1', '1'));
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(packDir, { recursive: true, force: true });
});

test('the Advanced Voices window shows the three pack voices Ready', async () => {
  await page.waitForFunction(() =>
    ['Sax', 'Bass', 'Drums'].every((k) => document.getElementById(`sfz${k}Status`)?.textContent === 'Ready'),
  );
  await page.waitForFunction(() => document.getElementById('busyOverlay')?.getAttribute('aria-hidden') === 'true');
  await page.evaluate(() => document.getElementById('settingsBtn').click());
  await page.click('#advVoicesBtn');
  assert.equal(await page.isVisible('#advVoicesModal'), true);
  assert.equal(await page.isVisible('#settingsModal'), false);
  const pills = await page.$$eval('#advVoicesBody .tvVoicePill', (els) => els.map((e) => e.textContent));
  assert.deepEqual(pills, ['Ready', 'Ready', 'Ready', 'Idle', 'Idle']);
  await page.screenshot({ path: screenshotPath('sfz-advanced-voices') });
  await page.click('#advVoicesBackBtn');
  assert.equal(await page.isVisible('#settingsModal'), true);
  assert.equal(await page.isVisible('#advVoicesModal'), false);
  assert.deepEqual(errors, []);
});

// A track of each pack's voice: its plan, channel and a note.
const PLANS = {
  sax: [{ idx: 0, name: 'Lead', isViewer: true, isDrums: false, mainProg: 65 }, 0, 69],
  bass: [{ idx: 1, name: 'Bass', isViewer: false, isDrums: false, mainProg: 33 }, 1, 45],
  drums: [{ idx: 2, name: 'Drums', isViewer: false, isDrums: true, mainProg: 0 }, 9, 36],
};
// The plans and how long the page waits for a sample's decode before it fails the test.
const RUN = { plans: PLANS, limitMs: WAIT_LIMIT_MS };

test('a note rendered through each pack sounds at its pitch and is silent after its release', async () => {
  const results = await page.evaluate(async ({ plans, limitMs }) => {
    const rate = 44100;
    const out = {};
    for (const [kind, [plan, ch, note]] of Object.entries(plans)) {
      const ctx = new OfflineAudioContext(1, rate * 1.5, rate);
      const play = () => window.__tvSfzSchedule(ctx, ctx.destination, 0.1, 0.6, note, 100, plan, ch, null, null);
      const first = play();
      // Wait until the sample's decode is over: a buffer, or nothing pending any more (a failed decode).
      const st = window.__tvSfz;
      const end = performance.now() + limitMs;
      while (st.buffers[kind].size === 0 && (st.prefetch[kind].size > 0 || st.decodeQ.length > 0)) {
        if (performance.now() > end) throw new Error(`the ${kind} sample was still decoding after ${limitMs} ms`);
        await new Promise((r) => setTimeout(r, 20));
      }
      if (st.buffers[kind].size === 0) return { stuck: kind };
      const second = play();
      const d = (await ctx.startRendering()).getChannelData(0);
      const rms = (from, to) =>
        Math.sqrt(d.slice(from * rate, to * rate).reduce((s, x) => s + x * x, 0) / ((to - from) * rate));
      const w = d.slice(0.25 * rate, 0.25 * rate + 8192);
      // The fundamental: the highest autocorrelation peak after the first dip below zero.
      const ac = (l) => w.reduce((s, x, i) => (i + l < w.length ? s + x * w[i + l] : s), 0);
      let l = Math.floor(rate / 1500);
      while (l < rate / 40 && ac(l) > 0) l += 1;
      let lag = l;
      for (let best = -Infinity; l < rate / 40; l += 1) {
        const s = ac(l);
        if (s > best) {
          best = s;
          lag = l;
        }
      }
      out[kind] = { first, second, during: rms(0.2, 0.5), after: rms(0.9, 1.4), f0: rate / lag };
    }
    return out;
  }, RUN);
  assert.ok(!results.stuck, JSON.stringify(results));
  const pitch = { sax: 440, bass: 110, drums: 60 };
  for (const [kind, r] of Object.entries(results)) {
    assert.equal(r.first, false, `${kind}: the first note waits for its sample (SoundFont plays it)`);
    assert.equal(r.second, true, `${kind}: later notes sound from the sample`);
    assert.ok(r.during > 0.01, `${kind} audible: ${JSON.stringify(r)}`);
    assert.ok(Math.abs(r.f0 - pitch[kind]) / pitch[kind] < 0.04, `${kind} at ${pitch[kind]} Hz: ${JSON.stringify(r)}`);
    assert.ok(r.after < 1e-4, `${kind} silent after its release: ${JSON.stringify(r)}`);
  }
  assert.deepEqual(errors, []);
});

test("a note on an ended note's chain and envelope sounds as a note on new ones", async () => {
  const results = await page.evaluate(async ({ plans: { sax, bass }, limitMs }) => {
    const rate = 44100;
    const plans = { sax, bass };
    // The first note moves every controller of the lead's chain; the later one plays a plain line.
    const busy = {
      ccOn: [
        [1, 120],
        [2, 110],
        [74, 127],
      ],
      ccSchedule: [1, 2, 74].map((cc) => ({ t: 0.4, cc, val: 30 })),
      pbOn: 12000,
    };
    const plain = { ccOn: [[74, 40]], ccSchedule: [{ t: 1.8, cc: 1, val: 64 }] };
    const st = window.__tvSfz;
    /** Renders the later note (1.6 s to 2.1 s) on a context, after the first one has played and ended, or alone. */
    async function render(kind, [plan, ch, note], afterFirst) {
      const ctx = new OfflineAudioContext(1, rate * 3, rate);
      const play = (t0, t1, opts) =>
        window.__tvSfzSchedule(ctx, ctx.destination, t0, t1, note, 100, plan, ch, null, opts);
      play(0.05, 0.1, null);
      const end = performance.now() + limitMs;
      while (st.buffers[kind].size === 0 && (st.prefetch[kind].size > 0 || st.decodeQ.length > 0)) {
        if (performance.now() > end) throw new Error(`the ${kind} sample was still decoding after ${limitMs} ms`);
        await new Promise((r) => setTimeout(r, 20));
      }
      const made = { nodes: 0 };
      for (const name of ['createGain', 'createBiquadFilter', 'createWaveShaper']) {
        const create = ctx[name].bind(ctx);
        ctx[name] = () => {
          made.nodes += 1;
          return create();
        };
      }
      const sources = [];
      const createSource = ctx.createBufferSource.bind(ctx);
      ctx.createBufferSource = () => {
        const src = createSource();
        const stop = src.stop.bind(src);
        src.stop = (t) => {
          src.stopsAt = t;
          stop(t);
        };
        return sources[sources.push(src) - 1];
      };
      const first = afterFirst ? play(0.1, 0.6, busy) : null;
      const ended = first && new Promise((resolve) => sources[0].addEventListener('ended', resolve));
      if (first) {
        // The chain goes back the moment the first note's source has ended, as in a live context where the page
        // hears of it within a few milliseconds: the render waits there for the page.
        const quantum = 128 / rate;
        ctx.suspend((Math.ceil(sources[0].stopsAt / quantum) + 1) * quantum).then(async () => {
          await ended;
          ctx.resume();
        });
      }
      let second = null;
      ctx.suspend(1.5).then(async () => {
        await ended;
        made.nodes = 0;
        second = play(1.6, 2.1, plain);
        made.later = made.nodes;
        ctx.resume();
      });
      const d = (await ctx.startRendering()).getChannelData(0).slice(1.5 * rate);
      return { first, second, made: made.later, d };
    }
    const out = {};
    for (const [kind, plan] of Object.entries(plans)) {
      const reused = await render(kind, plan, true);
      const fresh = await render(kind, plan, false);
      const peak = Math.max(...fresh.d.map(Math.abs));
      const diff = Math.max(...fresh.d.map((x, i) => Math.abs(x - reused.d[i])));
      out[kind] = { ...reused, d: undefined, freshMade: fresh.made, peak, diff };
    }
    return out;
  }, RUN);
  for (const [kind, r] of Object.entries(results)) {
    const text = `${kind}: ${JSON.stringify(r)}`;
    assert.deepEqual([r.first, r.second], [true, true], text);
    assert.equal(r.made, 0, `${kind}: the later note makes only its source: ${text}`);
    assert.ok(r.freshMade > 0, text);
    assert.ok(r.peak > 0.01, `${kind} audible: ${text}`);
    // What the reused filters still hold of the first note is far below hearing: within -80 dB of the note's peak.
    assert.ok(r.diff < 1e-4 * r.peak, `${kind} sounds the same: ${text}`);
  }
  assert.deepEqual(errors, []);
});

test('after a Stop no sampled note sounds: neither the sounding ones nor those handed over ahead', async () => {
  const results = await page.evaluate(async ({ plans, limitMs }) => {
    const rate = 44100;
    const st = window.__tvSfz;
    // Lead and bass sound from 0.1 s to 1.5 s; the drum is handed over for 0.5 s; the Stop comes at 0.3 s.
    const notes = [
      ['sax', 0.1, 1.5],
      ['bass', 0.1, 1.5],
      ['drums', 0.5, 0.7],
    ];
    async function render(stopAt) {
      const ctx = new OfflineAudioContext(1, rate * 2, rate);
      const play = ([kind, t0, t1]) => {
        const [plan, ch, note] = plans[kind];
        return window.__tvSfzSchedule(ctx, ctx.destination, t0, t1, note, 100, plan, ch, null, null);
      };
      notes.forEach(play);
      const waiting = () =>
        notes.some(([k]) => st.buffers[k].size === 0 && st.prefetch[k].size + st.decodeQ.length > 0);
      const end = performance.now() + limitMs;
      while (waiting()) {
        if (performance.now() > end) throw new Error(`a pack's sample was still decoding after ${limitMs} ms`);
        await new Promise((r) => setTimeout(r, 20));
      }
      const taken = notes.map(play);
      if (stopAt) {
        ctx.suspend(stopAt).then(() => {
          window.stopMidiPreview();
          ctx.resume();
        });
      }
      const d = (await ctx.startRendering()).getChannelData(0);
      const rms = (from, to) =>
        Math.sqrt(d.slice(from * rate, to * rate).reduce((s, x) => s + x * x, 0) / ((to - from) * rate));
      return { taken, before: rms(0.1, 0.3), after: rms(0.4, 2) };
    }
    return { played: await render(null), stopped: await render(0.3) };
  }, RUN);
  const text = JSON.stringify(results);
  for (const r of Object.values(results)) assert.deepEqual(r.taken, [true, true, true], text);
  assert.ok(results.played.after > 0.01, `without a Stop the notes sound on: ${text}`);
  assert.ok(results.stopped.before > 0.01, text);
  assert.ok(results.stopped.after < 1e-4, `silent after the Stop: ${text}`);
  assert.deepEqual(errors, []);
});
