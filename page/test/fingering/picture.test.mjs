import { test } from 'node:test';
import assert from 'node:assert/strict';

import * as chart from '../../src/fingering/chart.js';
import * as picture from '../../src/fingering/picture.js';
import { fakePictureWindow as fakeWindow, makeFakeImages } from './fakes.mjs';

const { clearBorderWhite, isColorfulPixels, postProcessBackground } = picture;

function pixels(list) {
  return new Uint8ClampedArray(list.flat());
}

function repeat(px, n) {
  return Array.from({ length: n }, () => px);
}

test('colourfulness of a sampled picture', async (t) => {
  for (const [name, list, want] of [
    ['greys only', repeat([120, 120, 120, 255], 4096), false],
    ['saturated red', repeat([220, 30, 30, 255], 4096), true],
    ['mean saturation just above 0.18', repeat([200, 200, 162, 255], 100), true],
    ['mean saturation just below 0.18', repeat([200, 200, 166, 255], 100), false],
    ['only 49 coloured pixels', [...repeat([0, 200, 0, 255], 49), ...repeat([255, 255, 255, 255], 4000)], false],
    [
      '50 coloured pixels among white and black',
      [...repeat([0, 200, 0, 255], 50), ...repeat([5, 5, 5, 255], 3000)],
      true,
    ],
    ['coloured but transparent', repeat([0, 200, 0, 9], 4096), false],
    ['near-white counts as white', repeat([250, 248, 255, 255], 4096), false],
    ['near-black counts as black', repeat([20, 0, 0, 255], 4096), false],
  ]) {
    await t.test(name, () => assert.equal(isColorfulPixels(pixels(list)), want));
  }
});

// 5 x 5 picture: W = white reaching the border, i = white enclosed by ink, # = ink, n = near-white ink.
function picture5(rows) {
  const colours = {
    W: [255, 255, 255, 255],
    i: [250, 250, 250, 255],
    '#': [10, 10, 200, 255],
    n: [244, 255, 255, 255],
    t: [255, 255, 255, 4],
  };
  return pixels(
    rows
      .join('')
      .split('')
      .map((c) => colours[c]),
  );
}

function cleared(rgba) {
  const out = [];
  for (let i = 0; i < rgba.length; i += 4) {
    out.push(rgba[i] + rgba[i + 1] + rgba[i + 2] + rgba[i + 3] === 0 ? '.' : 'x');
  }
  return out.join('');
}

test('white removal clears the white connected to the border and keeps enclosed white', async (t) => {
  for (const [name, rows, want] of [
    ['ring keeps its inside', ['WWWWW', 'W###W', 'W#i#W', 'W###W', 'WWWWW'], '......xxx..xxx..xxx......'],
    ['diagonal gaps do not connect', ['W#WWW', '#i#WW', 'W#WWW', 'WWWWW', 'WWWWW'], '.x...xxx...x.............'],
    [
      'white below 245 on a channel is not white',
      ['nnnnn', 'nWWWn', 'nnnnn', 'WWWWW', 'WWWWW'],
      'xxxxxxxxxxxxxxx..........',
    ],
    [
      'almost transparent white is not white',
      ['ttttt', 'tWWWt', 'ttttt', 'ttttt', 'ttttt'],
      'xxxxxxxxxxxxxxxxxxxxxxxxx',
    ],
  ]) {
    await t.test(name, () => assert.equal(cleared(clearBorderWhite(picture5(rows), 5, 5)), want));
  }
});

chart.setImageMaker(makeFakeImages().make);
chart.reloadBackground();

function setSize(W, H) {
  chart.DATA.W = W;
  chart.DATA.H = H;
}

test('post-processing of each picture load', async (t) => {
  for (const [name, opts, size, wantColourful, wantIdle, wantCopy] of [
    ['light theme: colourful, no copy', { dark: false, colourful: true }, [343, 1040], true, 0, false],
    ['dark theme: outline is not colourful, no copy', { dark: true, colourful: false }, [343, 1040], false, 0, false],
    ['dark theme: colourful picture gets a copy once idle', { dark: true, colourful: true }, [600, 700], true, 1, true],
    ['dark theme: 700 x 700 is too large for a copy', { dark: true, colourful: true }, [700, 700], true, 0, false],
    [
      'a failed analysis counts as not colourful',
      { dark: true, colourful: true, failAnalysis: true },
      [343, 1040],
      false,
      0,
      false,
    ],
  ]) {
    await t.test(name, () => {
      setSize(...size);
      const { win, idle } = fakeWindow(opts);
      let repaints = 0;
      postProcessBackground(win, () => repaints++);
      assert.equal(picture.bgIsColorful, wantColourful);
      assert.equal(picture.bgNoWhiteUrl, null, 'no copy before the idle run');
      assert.equal(idle.length, wantIdle);
      for (const { fn, opts: idleOpts } of idle) {
        assert.deepEqual(idleOpts, { timeout: 1200 });
        fn();
      }
      assert.equal(Boolean(picture.bgNoWhiteUrl), wantCopy);
      assert.equal(repaints, wantCopy ? 2 : 1);
    });
  }
});

test('a newer picture load makes the older idle run give up', () => {
  setSize(343, 1040);
  const { win, idle } = fakeWindow({ dark: true, colourful: true });
  postProcessBackground(win, () => {});
  postProcessBackground(win, () => {});
  assert.equal(idle.length, 2);
  idle[0].fn();
  assert.equal(picture.bgNoWhiteUrl, null);
  idle[1].fn();
  assert.match(picture.bgNoWhiteUrl, /^data:image\/png/);
});

test('without idle callbacks the copy is built after a 60 ms timer', () => {
  setSize(343, 1040);
  const { win } = fakeWindow({ dark: true, colourful: true });
  const timers = [];
  delete win.requestIdleCallback;
  win.setTimeout = (fn, ms) => timers.push({ fn, ms });
  postProcessBackground(win, () => {});
  assert.deepEqual(
    timers.map((tm) => tm.ms),
    [60],
  );
  timers[0].fn();
  assert.ok(picture.bgNoWhiteUrl);
});
