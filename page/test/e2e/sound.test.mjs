import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { fileURLToPath } from 'node:url';

import { WAIT_LIMIT_MS, launchBrowser, serveDist } from './support/browser.mjs';

// destinationInputs(ctx): how many nodes feed the destination of an audio context, counted over connect and disconnect.
const DESTINATION_INPUTS = fileURLToPath(
  new URL('../../../tests/window/support/destination_inputs.js', import.meta.url),
);

// A small General MIDI SoundFont from Debian (timgm6mb-soundfont) stands in for the 148 MB one.
const SOUNDFONT = '/usr/share/sounds/sf2/TimGM6mb.sf2';

// One page for the whole file: the worklet compiles once, which keeps the machine free for other tests.
let server;
let browser;
let page;
const requests = [];
const errors = [];
before(async () => {
  server = await serveDist(undefined, { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': SOUNDFONT } });
  browser = await launchBrowser();
  page = await browser.newPage();
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.addInitScript({ path: DESTINATION_INPUTS });
  // The Settings controls the engine reads, as the Settings window provides them, with the SoundFont chosen.
  await page.addInitScript(() =>
    document.addEventListener('DOMContentLoaded', () => {
      document.body.insertAdjacentHTML(
        'beforeend',
        `<select id="midiEngineSettings"><option value="builtin">Built-in
      </option><option value="soundfont" selected>SoundFont (SF2)</option></select>
      <span id="sfLoadStatus">Idle</span><button id="midiPreviewBtn">Play</button>`,
      );
      const status = document.getElementById('sfLoadStatus');
      window.__statusSeen = [];
      new MutationObserver(() =>
        window.__statusSeen.push([status.textContent, document.getElementById('midiPreviewBtn').disabled]),
      ).observe(status, { childList: true, characterData: true });
    }),
  );
  await page.goto(server.url);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('choosing the SoundFont engine preloads it and shows Ready', async () => {
  await page.waitForFunction(() => window.__statusSeen?.length > 0, null);
  assert.deepEqual(
    await page.evaluate(() => window.__statusSeen[0]),
    ['Loading…', true],
    'Play disabled while loading',
  );
  // On a busy machine the 3.5 s race may be lost ("Idle"); the load goes on and a later preload reports Ready.
  await page.waitForFunction(() => window.__sfLoadedOnce === true);
  await page.evaluate(() => window.__sfPreloadWithUI());
  assert.equal(await page.textContent('#sfLoadStatus'), 'Ready');
  assert.equal(await page.evaluate(() => document.getElementById('midiPreviewBtn').disabled), false);
});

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
  const { silentBefore, playing, stopped } = await page.evaluate(
    async ([measureSrc, limitMs]) => {
      const measure = eval(measureSrc);
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      const ctx = window.ensureNotePreviewAudio();
      // The page suspends an idle context through its own steps (the synthesizer goes quiet first); a bare resume
      // from here follows a suspend that has finished, or the page's suspend still on its way would win.
      const settleEnd = performance.now() + 60000;
      while (ctx.state === 'running' && performance.now() < settleEnd) await wait(20);
      await ctx.resume();
      const dest = ctx.createGain();
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 16384;
      const mute = ctx.createGain();
      mute.gain.value = 0;
      dest.connect(analyser).connect(mute).connect(ctx.destination);
      // Waits on the audio clock and on the signal, not on wall time: a busy machine delays the worklet. The note
      // is long, so only the stop can silence it.
      const sample = () => measure(analyser, ctx.sampleRate);
      const until = async (done) => {
        const end = performance.now() + limitMs;
        while (!done() && performance.now() < end) await wait(20);
      };
      await window.__sfEnsure(ctx, dest);
      const ready = ctx.currentTime;
      await until(() => ctx.currentTime > ready + 0.3);
      const quiet = sample();
      const t = ctx.currentTime;
      window.__sfScheduleNoteCh(ctx, dest, t + 0.05, t + 30, 69, 112, 3, null, null);
      await until(() => ctx.currentTime > t + 0.5);
      let during = sample();
      await until(() => (during = sample()).rms > 0.01);
      window.__sfStopAll();
      let silenced = sample();
      await until(() => (silenced = sample()).rms < during.rms / 100);
      mute.disconnect();
      return { silentBefore: quiet, playing: during, stopped: silenced };
    },
    [MEASURE, WAIT_LIMIT_MS],
  );
  assert.ok(silentBefore.rms < 1e-4, `silent before the note: ${JSON.stringify(silentBefore)}`);
  assert.ok(playing.rms > 0.01, `audible: ${JSON.stringify(playing)}`);
  assert.ok(Math.abs(playing.f0 - 440) / 440 < 0.03, `fundamental near 440 Hz: ${JSON.stringify(playing)}`);
  const harmonic = playing.peakHz / 440;
  assert.ok(Math.abs(harmonic - Math.round(harmonic)) < 0.03, `spectral peak on a harmonic of 440: ${playing.peakHz}`);
  assert.ok(stopped.rms < playing.rms / 100, `stop silences: ${JSON.stringify(stopped)}`);
  assert.deepEqual(errors, []);
});

test('the worklet sends the page its answers, not a status message per rendered block', async () => {
  const { blocks, received, answered } = await page.evaluate(async (limitMs) => {
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const until = async (done) => {
      const end = performance.now() + limitMs;
      while (!done() && performance.now() < end) await wait(20);
    };
    const ctx = window.ensureNotePreviewAudio();
    // As above: resumed once the page's own idle suspend has finished.
    const settleEnd = performance.now() + 60000;
    while (ctx.state === 'running' && performance.now() < settleEnd) await wait(20);
    await ctx.resume();
    await window.__sfEnsure(ctx, ctx.destination);
    const synth = window.__sfState.synth;
    const seen = {};
    synth.node.port.addEventListener('message', (e) => {
      seen[e.data?.method] = (seen[e.data?.method] ?? 0) + 1;
    });
    // A note rings while the clock runs 200 blocks.
    const t = ctx.currentTime;
    window.__sfScheduleNoteCh(ctx, ctx.destination, t + 0.01, t + 1, 60, 90, 0, null, null);
    const span = (200 * 128) / ctx.sampleRate;
    await until(() => ctx.currentTime > t + span);
    // A call's answer still comes back on the same port.
    const gain = await synth.callFunction('tvSynthBatch', { events: [] }).then(() => 'answered');
    window.__sfStopAll();
    return { blocks: Math.round(((ctx.currentTime - t) * ctx.sampleRate) / 128), received: seen, answered: gain };
  }, WAIT_LIMIT_MS);
  assert.ok(blocks >= 200, `the clock ran ${blocks} blocks`);
  assert.equal(answered, 'answered');
  assert.equal(received.updateStatus ?? 0, 0, `messages from the worklet: ${JSON.stringify(received)}`);
});

test('holding C4 in the alto key sounds E flat 4 through the preview synthesizer until release', async () => {
  const { held, released } = await page.evaluate(
    async ([measureSrc, limitMs]) => {
      const measure = eval(measureSrc);
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      window.__tvSetSaxKey('alto', { noPersist: true });
      const ctx = window.ensureNotePreviewAudio();
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 16384;
      window.notePreviewState.master.connect(analyser);
      const until = async (done) => {
        const end = performance.now() + limitMs;
        while (!done() && performance.now() < end) await wait(20);
      };
      // Waits on the signal and the audio clock, not on wall time: the analyser's window is filled with the held note
      // before its pitch is read.
      window.startNotePreviewHoldByName('C4');
      await until(() => measure(analyser, ctx.sampleRate).rms > 0.005);
      const sounding = ctx.currentTime;
      await until(() => ctx.currentTime > sounding + analyser.fftSize / ctx.sampleRate + 0.2);
      const during = measure(analyser, ctx.sampleRate);
      window.stopNotePreviewHold();
      let silenced = measure(analyser, ctx.sampleRate);
      await until(() => (silenced = measure(analyser, ctx.sampleRate)).rms < during.rms / 100);
      return { held: during, released: silenced };
    },
    [MEASURE, WAIT_LIMIT_MS],
  );
  const eFlat4 = 440 * 2 ** ((63 - 69) / 12);
  assert.ok(held.rms > 0.005, `audible: ${JSON.stringify(held)}`);
  assert.ok(Math.abs(held.f0 - eFlat4) / eFlat4 < 0.03, `sounding pitch 63: ${JSON.stringify(held)}`);
  assert.ok(released.rms < held.rms / 100, `release silences: ${JSON.stringify(released)}`);
});

test('a held note sounds again after the page suspended its idle context, through one node into the output', async () => {
  const { first, suspended, fed, again } = await page.evaluate(
    async ([measureSrc, limitMs]) => {
      const measure = eval(measureSrc);
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      const until = async (done) => {
        const end = performance.now() + limitMs;
        while (!done() && performance.now() < end) await wait(20);
      };
      const ctx = window.ensureNotePreviewAudio();
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 2048;
      window.notePreviewState.master.connect(analyser);
      const hold = async () => {
        window.startNotePreviewHoldByName('C4');
        let heard = measure(analyser, ctx.sampleRate);
        await until(() => (heard = measure(analyser, ctx.sampleRate)).rms > 0.005);
        window.stopNotePreviewHold();
        return heard;
      };
      const heardFirst = await hold();
      const playing = window.destinationInputs(ctx);
      // The synthesizer and the output are taken off while the page suspends its idle context, and put back on the wake.
      await until(() => ctx.state === 'suspended');
      const wasSuspended = ctx.state === 'suspended';
      const whileSuspended = window.destinationInputs(ctx);
      const heardAgain = await hold();
      return {
        first: heardFirst,
        suspended: wasSuspended,
        fed: { playing, whileSuspended, again: window.destinationInputs(ctx) },
        again: heardAgain,
      };
    },
    [MEASURE, WAIT_LIMIT_MS],
  );
  assert.ok(first.rms > 0.005, `audible: ${JSON.stringify(first)}`);
  assert.ok(suspended, 'the idle context was suspended');
  assert.ok(again.rms > 0.005, `audible again after the wake: ${JSON.stringify(again)}`);
  assert.deepEqual(fed, { playing: 1, whileSuspended: 0, again: 1 }, 'nodes feeding the output');
});

test('no script of the page comes from a network address', async () => {
  const origin = new URL(server.url).origin;
  assert.deepEqual(
    // blob: URLs of the page's own origin are scripts the page made itself (the worklet's console gate)
    requests.filter((u) => !u.startsWith(`${origin}/`) && !u.startsWith(`blob:${origin}/`) && !u.startsWith('data:')),
    [],
  );
  const srcs = await page.evaluate(() => [...document.scripts].map((s) => s.src));
  assert.ok(
    srcs.every((s) => s.startsWith(`${origin}/`)),
    srcs.join(' '),
  );
  for (const script of [
    '/assets/fluidsynth/js-synthesizer.min.js',
    '/assets/fluidsynth/js-synthesizer.worklet.min.js',
    '/assets/fluidsynth/libfluidsynth-2.3.0-with-libsndfile.js',
  ]) {
    assert.ok(server.served.includes(script), `${script} served by the page's own server`);
  }
});

test('each built-in voice renders audibly at its pitch and falls silent after its release', async () => {
  const results = await page.evaluate(async () => {
    const rate = 44100;
    const render = async (make) => {
      const ctx = new OfflineAudioContext(1, rate * 2, rate);
      const noise = ctx.createBuffer(1, rate * 0.3, rate);
      noise.getChannelData(0).forEach((_, i, d) => {
        d[i] = Math.random() * 2 - 1;
      });
      make(ctx, noise);
      return (await ctx.startRendering()).getChannelData(0);
    };
    const rms = (d, from, to) =>
      Math.sqrt(d.slice(from * rate, to * rate).reduce((s, x) => s + x * x, 0) / ((to - from) * rate));
    const pitch = (d, from) => {
      const w = d.slice(from * rate, from * rate + 4096);
      let best = 0;
      let lag = 0;
      for (let l = Math.floor(rate / 1500); l < Math.floor(rate / 80); l += 1) {
        let s = 0;
        for (let i = 0; i + l < w.length; i += 1) s += w[i] * w[i + l];
        if (s > best * 1.0001) {
          best = s;
          lag = l;
        }
      }
      return rate / lag;
    };
    const voices = {
      'alto saxophone': (c, n) => window.__createSaxVoice(c, 'alto', 220, 0, 0.9, c.destination, n, {}),
      'bass saxophone': (c, n) => window.__createSaxVoice(c, 'bass', 220, 0, 0.9, c.destination, n, {}),
      flute: (c, n) => window.__createFluteVoice(c, 220, 0, 0.9, c.destination, n),
      'overdrive guitar': (c, n) => window.__createGuitarVoice(c, 'guitar_overdrive', 220, 0, 0.9, c.destination, n),
      'epiano chord bed': (c, n) => window.__createChordBedVoice(c, 'epiano', 220, 0, 0.9, c.destination, n, 0.8, null),
    };
    const out = {};
    for (const [name, make] of Object.entries(voices)) {
      const d = await render(make);
      out[name] = { during: rms(d, 0.2, 0.6), after: rms(d, 1.6, 2), f0: pitch(d, 0.3) };
    }
    return out;
  });
  for (const [name, r] of Object.entries(results)) {
    assert.ok(r.during > 0.005, `${name} audible: ${JSON.stringify(r)}`);
    assert.ok(Math.abs(r.f0 - 220) / 220 < 0.03, `${name} at 220 Hz: ${JSON.stringify(r)}`);
    assert.ok(r.after < r.during / 100, `${name} silent after its release: ${JSON.stringify(r)}`);
  }
});
