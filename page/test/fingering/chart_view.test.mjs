import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { mountChartView, sizeChartView } from '../../src/fingering/chart_view.js';

test('the chart elements are built inside the container, in order', () => {
  const win = new Window();
  win.document.body.innerHTML = '<div id="canvasWrap" style="display:none"></div>';
  assert.equal(mountChartView(win.document), true);
  const wrap = win.document.getElementById('canvasWrap');
  assert.deepEqual(
    [...wrap.children].map((el) => el.id),
    ['bgLayer', 'seqGifOverlay', 'cv', 'seqMultiHighlights', 'seqHighlight', 'fingeringNotesDockHost'],
  );
  assert.equal(win.document.querySelector('#seqGifOverlay > img').id, 'seqGifOverlayImg');
  assert.equal(win.document.querySelector('#seqHighlight > #seqNoteLabel').id, 'seqNoteLabel');
  const cv = win.document.getElementById('cv');
  assert.deepEqual([cv.tagName, cv.width, cv.height], ['CANVAS', 343, 1040]);
  assert.equal(wrap.style.display, 'none', 'the view switch shows the container');
  mountChartView(win.document);
  assert.equal(wrap.children.length, 6, 'mounting twice builds nothing twice');
  assert.equal(win.document.querySelectorAll('style#tvFingeringChartStyle').length, 1);
});

test('without a container nothing is built', () => {
  const win = new Window();
  assert.equal(mountChartView(win.document), false);
  assert.equal(win.document.getElementById('cv'), null);
});

test('sizing resizes the canvas only where it differs and sizes the picture layer', () => {
  const win = new Window();
  win.document.body.innerHTML = '<div id="canvasWrap"></div>';
  mountChartView(win.document);
  const cv = win.document.getElementById('cv');
  let writes = 0;
  for (const prop of ['width', 'height']) {
    const desc = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(cv), prop);
    Object.defineProperty(cv, prop, {
      get: () => desc.get.call(cv),
      set: (v) => {
        writes++;
        desc.set.call(cv, v);
      },
    });
  }
  sizeChartView(win.document, 343, 600);
  assert.equal(writes, 1);
  assert.deepEqual([cv.width, cv.height], [343, 600]);
  const layer = win.document.getElementById('bgLayer').style;
  assert.deepEqual([layer.width, layer.height], ['343px', '600px']);
});
