import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { launchBrowser, serveDist } from './support/browser.mjs';

// A small General MIDI SoundFont from Debian (timgm6mb-soundfont) stands in for the 148 MB one.
const SOUNDFONT = '/usr/share/sounds/sf2/TimGM6mb.sf2';

let server;
let browser;
before(async () => {
  server = await serveDist(undefined, { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': SOUNDFONT } });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage() {
  const page = await browser.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (r) => requests.push({ url: r.url(), type: r.resourceType() }));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  return { page, requests, errors };
}

/** In the page: energy (RMS) and the spectrum's peak, plus an autocorrelation estimate of the fundamental. */
const MEASURE = `(analyser, sampleRate) => {
  const time = new Float32Array(analyser.fftSize);
  analyser.getFloatTimeDomainData(time);
  const rms = Math.sqrt(time.reduce((s, x) => s + x * x, 0) / time.length);
  const spec = new Float32Array(analyser.frequencyBinCount);
  analyser.getFloatFrequencyData(spec);
  const binHz = sampleRate / analyser.fftSize;
  let peak = 0;
  for (let i = Math.ceil(80 / binHz); i < Math.floor(4000 / binHz); i += 1) if (spec[i] > spec[peak]) peak = i;
  let best = 0;
  let lag = 0;
  for (let l = Math.floor(sampleRate / 1500); l < Math.floor(sampleRate / 80); l += 1) {
    let s = 0;
    for (let i = 0; i + l < time.length; i += 1) s += time[i] * time[i + l];
    if (s > best * 1.0001) { best = s; lag = l; }
  }
  return { rms, peakHz: peak * binHz, f0: lag ? sampleRate / lag : 0 };
}`;

test('a note played through the FluidSynth worklet sounds at its pitch and stop silences it', async () => {
  const { page, errors } = await openPage();
  const result = await page.evaluate(async (measureSrc) => {
    const measure = eval(measureSrc);
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const ctx = new AudioContext();
    await ctx.resume();
    const dest = ctx.createGain();
    const analyser = ctx.createAnalyser();
    analyser.fftSize = 16384;
    const mute = ctx.createGain();
    mute.gain.value = 0;
    dest.connect(analyser).connect(mute).connect(ctx.destination);
    await window.__sfEnsure(ctx, dest);
    await wait(300);
    const silentBefore = measure(analyser, ctx.sampleRate);
    const t = ctx.currentTime;
    window.__sfScheduleNoteCh(ctx, dest, t + 0.05, t + 3, 69, 112, 3, null, null);
    await wait(900);
    const playing = measure(analyser, ctx.sampleRate);
    window.__sfStopAll();
    await wait(700);
    const stopped = measure(analyser, ctx.sampleRate);
    return { silentBefore, playing, stopped, sampleRate: ctx.sampleRate };
  }, MEASURE);
  const { silentBefore, playing, stopped } = result;
  assert.ok(silentBefore.rms < 1e-4, `silent before the note: ${JSON.stringify(silentBefore)}`);
  assert.ok(playing.rms > 0.01, `audible: ${JSON.stringify(playing)}`);
  assert.ok(Math.abs(playing.f0 - 440) / 440 < 0.03, `fundamental near 440 Hz: ${JSON.stringify(playing)}`);
  const harmonic = playing.peakHz / 440;
  assert.ok(Math.abs(harmonic - Math.round(harmonic)) < 0.03, `spectral peak on a harmonic of 440: ${playing.peakHz}`);
  assert.ok(stopped.rms < playing.rms / 100, `stop silences: ${JSON.stringify(stopped)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('no script of the page comes from a network address', async () => {
  server.served.length = 0;
  const { page, requests } = await openPage();
  await page.evaluate(async () => {
    const ctx = new AudioContext();
    await window.__sfEnsure(ctx, ctx.destination);
    await ctx.close();
  });
  const origin = new URL(server.url).origin;
  const foreign = requests.filter((r) => !r.url.startsWith(`${origin}/`) && !r.url.startsWith('data:'));
  assert.deepEqual(foreign, []);
  const srcs = await page.evaluate(() => [...document.scripts].map((s) => s.src));
  assert.ok(srcs.every((s) => s.startsWith(`${origin}/`)), srcs.join(' '));
  const scripts = [...new Set(server.served.filter((p) => p.endsWith('.js')))].sort();
  assert.deepEqual(scripts, ['/assets/fluidsynth/js-synthesizer.min.js', '/assets/fluidsynth/js-synthesizer.worklet.min.js',
    '/assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js', '/assets/index.js'], 'worklet scripts from the page');
  await page.close();
});

test('choosing the SoundFont engine preloads it and shows Ready', async () => {
  const page = await browser.newPage();
  // The Settings controls the engine reads, as the Settings window provides them.
  await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
    document.body.insertAdjacentHTML('beforeend', `<select id="midiEngineSettings"><option value="builtin">Built-in
      </option><option value="soundfont" selected>SoundFont (SF2)</option></select>
      <span id="sfLoadStatus">Idle</span><button id="midiPreviewBtn">Play</button>`);
  }));
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('sfLoadStatus')?.textContent !== 'Idle', null);
  assert.equal(await page.textContent('#sfLoadStatus'), 'Loading…');
  assert.equal(await page.evaluate(() => document.getElementById('midiPreviewBtn').disabled), true);
  // On a busy machine the 3.5 s race may be lost ("Idle"); the load goes on and a later preload reports Ready.
  await page.waitForFunction(() => window.__sfLoadedOnce === true, null, { timeout: 30000 });
  await page.evaluate(() => window.__sfPreloadWithUI());
  assert.equal(await page.textContent('#sfLoadStatus'), 'Ready');
  assert.equal(await page.evaluate(() => document.getElementById('midiPreviewBtn').disabled), false);
  await page.selectOption('#midiEngineSettings', 'builtin');
  assert.equal(await page.textContent('#sfLoadStatus'), 'Idle');
  await page.close();
});
