// The synthesizer the page drives is js-synthesizer's worklet proxy. Every operation the page calls on it, and every
// operation the page's test fake offers, must be a method of the real proxy: a misspelt name would otherwise be
// skipped without a sound and without an error.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchBrowser, serveDist } from './support/browser.mjs';
import { SYNTH_OPS } from '../sound/support/fake_synth.mjs';

const srcDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');

/** Operation names called on a synthesizer in the page's sources: direct calls and guarded `synthCall`s. */
function calledOps() {
  const found = new Map();
  const direct =
    /\b(?:synth|s|rec\.synth|state\.synth|__sfState\.synth)\.(midi\w+|setGain|set\w+|loadSFont|init|createAudioNode|close|callFunction)\(/g;
  const guarded = /synthCall\(\s*[\w.]+,\s*'(\w+)'/g;
  for (const name of readdirSync(srcDir, { recursive: true }).filter((n) => n.endsWith('.js'))) {
    const text = readFileSync(join(srcDir, name), 'utf8');
    for (const re of [direct, guarded]) {
      for (const m of text.matchAll(re)) found.set(m[1], name);
    }
  }
  return found;
}

let server;
let browser;
let realOps;
before(async () => {
  server = await serveDist();
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => typeof window.JSSynth?.AudioWorkletNodeSynthesizer === 'function');
  realOps = new Set(
    await page.evaluate(() => {
      const names = [];
      for (
        let p = window.JSSynth.AudioWorkletNodeSynthesizer.prototype;
        p && p !== Object.prototype;
        p = Object.getPrototypeOf(p)
      ) {
        for (const n of Object.getOwnPropertyNames(p)) if (typeof p[n] === 'function') names.push(n);
      }
      return names;
    }),
  );
});
after(async () => {
  await browser?.close();
  await server?.close();
});

test('every synthesizer operation the page calls exists on the real worklet synthesizer', () => {
  const called = calledOps();
  assert.ok(called.has('midiNoteOn') && called.has('midiControl'), "the source scan finds the page's calls");
  const missing = [...called].filter(([op]) => !realOps.has(op)).map(([op, file]) => `${op} (${file})`);
  assert.deepEqual(missing, []);
});

test("the page's fake synthesizer offers only the real synthesizer's names", () => {
  assert.deepEqual(
    SYNTH_OPS.filter((op) => !realOps.has(op)),
    [],
  );
});
