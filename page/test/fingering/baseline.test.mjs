import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  displayBaseline,
  restoreDisplayBaseline,
  setDisplayBaselineFromCurrent,
} from '../../src/fingering/baseline.js';
import * as binding from '../../src/fingering/binding.js';
import * as chart from '../../src/fingering/chart.js';
import { BUILTIN_CHART } from '../../src/fingering/builtin_chart.js';
import { presetBindingCopy } from '../../src/fingering/preset_binding.js';
import { reseatChart } from '../../src/fingering/reseat.js';
import { makeFakeImages } from './fakes.mjs';

const { DATA, idxToRegion, maskImgs, regions } = chart;
const images = makeFakeImages();
chart.setImageMaker(images.make);

function importChart(n, background, W = 500, H = 400) {
  DATA.background = background;
  DATA.W = W;
  DATA.H = H;
  DATA.regions.length = 0;
  for (let i = 0; i < n; i++) {
    DATA.regions.push({
      idx: i,
      bbox: [i, 0, i + 2, 3],
      centroid: [i + 1, 1.5],
      area: 12,
      maskDataUrl: `data:mask-${i}`,
    });
  }
  reseatChart();
}

function viewRecorder() {
  const calls = [];
  return { calls, resize: (w, h) => calls.push(['resize', w, h]), repaint: () => calls.push(['repaint']) };
}

test('a restore before any instrument was applied changes nothing', () => {
  rebuildDefaults();
  const view = viewRecorder();
  const before = JSON.stringify(DATA);
  assert.equal(restoreDisplayBaseline(view), false);
  assert.equal(JSON.stringify(DATA), before);
  assert.deepEqual(view.calls, []);
  assert.equal(displayBaseline.background, null);
});

function rebuildDefaults() {
  binding.rebuildNormalizedMap(presetBindingCopy());
}

test('re-seating keeps every cache in step with the chart', () => {
  rebuildDefaults();
  importChart(10, 'blob:imported');
  assert.equal(regions.length, 10);
  assert.notEqual(regions[0], DATA.regions[0], 'the caches hold copies');
  assert.notEqual(regions[0].bbox, DATA.regions[0].bbox);
  assert.deepEqual([...idxToRegion.keys()], [...Array(10).keys()]);
  assert.equal(idxToRegion.get(3), regions[3]);
  assert.deepEqual(
    [...maskImgs.values()].map((img) => img.src),
    DATA.regions.map((r) => r.maskDataUrl),
  );
  assert.equal(chart.bgImg.src, 'blob:imported');
  assert.deepEqual(binding.noteMap.E4, [2, 3, 8]);
});

test('the baseline re-applies the chart it copied, size and regions included', () => {
  rebuildDefaults();
  importChart(12, 'data:image/png;base64,AAAA', 640, 360);
  setDisplayBaselineFromCurrent();
  DATA.regions[0].bbox[0] = 99;
  assert.equal(displayBaseline.regions[0].bbox[0], 0, 'the baseline holds its own copies');
  importChart(5, 'blob:other', 100, 100);
  const view = viewRecorder();
  assert.equal(restoreDisplayBaseline(view), true);
  assert.deepEqual([DATA.background, DATA.W, DATA.H], ['data:image/png;base64,AAAA', 640, 360]);
  assert.equal(DATA.regions.length, 12);
  assert.equal(regions.length, 12);
  assert.deepEqual(view.calls, [['resize', 640, 360], ['repaint']]);
  assert.equal(chart.bgImg.src, 'data:image/png;base64,AAAA');
  assert.deepEqual(binding.noteMap.E4, [2, 3, 8]);
  assert.deepEqual(binding.noteMap.G5, [0, 2]);
});

test('a baseline without a size keeps the chart size', () => {
  importChart(3, 'blob:a', 300, 200);
  setDisplayBaselineFromCurrent();
  displayBaseline.W = null;
  importChart(24, 'blob:b', 800, 600);
  const view = viewRecorder();
  restoreDisplayBaseline(view);
  assert.deepEqual([DATA.background, DATA.W, DATA.H, DATA.regions.length], ['blob:a', 800, 600, 3]);
  assert.deepEqual(view.calls, []);
});

test('the built-in chart is left untouched by imports and restores', () => {
  assert.equal(BUILTIN_CHART.regions.length, 24);
  assert.deepEqual(BUILTIN_CHART.regions[0].bbox, [137, 225, 168, 261]);
});
