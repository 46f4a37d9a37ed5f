import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { DARK_PICTURE_FILTER, updateBgLayer, watchLayerShown } from '../../src/fingering/bg_layer.js';
import * as chart from '../../src/fingering/chart.js';
import { postProcessBackground } from '../../src/fingering/picture.js';
import { fakePictureWindow, makeFakeImages } from './fakes.mjs';

chart.setImageMaker(makeFakeImages().make);
chart.reloadBackground();
const OUTLINE = chart.DATA.background;

// Picture state as a load of the outline (not colourful) or of a colourful import leaves it.
function loadPicture({ colourful, dark, idleRuns }) {
  const { win, idle } = fakePictureWindow({ dark, colourful });
  postProcessBackground(win, () => {});
  if (idleRuns) for (const { fn } of idle) fn();
}

function page({ dark, viewerboxBg = '#223344', bodyVar = '' }) {
  const win = new Window();
  win.document.body.innerHTML = `<div class="viewerbox" style="background-color:${viewerboxBg}"></div><div id="bgLayer"></div>`;
  if (dark) win.document.body.classList.add('dark');
  if (bodyVar) win.document.body.style.setProperty('--viewerbox-bg', bodyVar);
  return win;
}

function look(win) {
  updateBgLayer(win);
  const s = win.document.getElementById('bgLayer').style;
  return { filter: s.filter, color: s.backgroundColor, image: s.backgroundImage };
}

const url = (u) => `url(${JSON.stringify(u)})`;

test('the picture layer per theme and picture', async (t) => {
  for (const [name, picture, pageOpts, want] of [
    [
      'light theme, outline',
      { colourful: false },
      { dark: false },
      { filter: 'none', color: '#fff', image: url(OUTLINE) },
    ],
    [
      'dark theme, outline through the invert filter on white',
      { colourful: false, dark: true },
      { dark: true },
      { filter: DARK_PICTURE_FILTER, color: '#fff', image: url(OUTLINE) },
    ],
    [
      'dark theme, colourful picture before its copy exists',
      { colourful: true, dark: true },
      { dark: true, bodyVar: ' #202030 ' },
      { filter: 'none', color: '#202030', image: url(OUTLINE) },
    ],
    [
      'dark theme, colourful picture with its copy',
      { colourful: true, dark: true, idleRuns: true },
      { dark: true, bodyVar: '#202030' },
      { filter: 'none', color: '#202030', image: url('data:image/png;base64,copy1') },
    ],
    [
      'dark theme, colourful picture without a viewer colour',
      { colourful: true, dark: true },
      { dark: true },
      { filter: 'none', color: '#151515', image: url(OUTLINE) },
    ],
    [
      'light theme, colourful picture keeps its white',
      { colourful: true, dark: false },
      { dark: false },
      { filter: 'none', color: '#fff', image: url(OUTLINE) },
    ],
    [
      'picture loaded in light, theme switched to dark: no copy',
      { colourful: true, dark: false, idleRuns: true },
      { dark: true, bodyVar: '#202030' },
      { filter: 'none', color: '#202030', image: url(OUTLINE) },
    ],
  ]) {
    await t.test(name, () => {
      loadPicture(picture);
      assert.deepEqual(look(page(pageOpts)), want);
    });
  }
});

test('the layer carries the picture at its native size, repeated across', () => {
  loadPicture({ colourful: false });
  const win = page({ dark: false });
  updateBgLayer(win);
  const s = win.document.getElementById('bgLayer').style;
  assert.deepEqual([s.backgroundRepeat, s.backgroundSize], ['repeat-x', '343px 1040px']);
  assert.match(s.backgroundPosition, /^0(px)? 0(px)?$/);
  assert.deepEqual([s.width, s.height], ['343px', '1040px']);
});

test('an animated picture is never filtered and sits on the viewer colour', async (t) => {
  for (const dark of [false, true]) {
    await t.test(dark ? 'dark' : 'light', () => {
      loadPicture({ colourful: false, dark });
      const win = page({ dark, viewerboxBg: 'rgb(1, 2, 3)' });
      win.__qb_instrumentGifUrl = 'blob:instrument-gif';
      const got = look(win);
      assert.equal(got.filter, 'none');
      assert.equal(got.image, url('blob:instrument-gif'));
      assert.match(got.color, /rgb\(1, 2, 3\)/);
    });
  }
});

test('a page without the layer is left alone', () => {
  const win = new Window();
  assert.doesNotThrow(() => updateBgLayer(win));
});

// The chart as the page has it: the viewer box, the chart container and the layer in it.
function chartPage({ dark = false, shown = true } = {}) {
  const win = new Window();
  win.document.body.innerHTML = `<div class="viewerbox" style="background-color:#223344"><div id="canvasWrap"
    style="display:${shown ? 'inline-block' : 'none'}"><div id="bgLayer"></div></div></div>`;
  if (dark) win.document.body.classList.add('dark');
  return win;
}

// What `act` costs the page: the writes to the layer (even of a value it already has) and the computed-style reads.
async function workDuring(win, act) {
  const records = [];
  const observer = new win.MutationObserver((list) => records.push(...list));
  observer.observe(win.document.getElementById('bgLayer'), { attributes: true });
  const read = win.getComputedStyle;
  let reads = 0;
  win.getComputedStyle = (...args) => {
    reads += 1;
    return read.apply(win, args);
  };
  try {
    await act();
    await new Promise((resolve) => setTimeout(resolve, 0));
  } finally {
    win.getComputedStyle = read;
  }
  records.push(...observer.takeRecords());
  observer.disconnect();
  return { writes: records.length, reads };
}

test('a refresh that finds the same look writes nothing; a change of theme or picture repaints', async (t) => {
  loadPicture({ colourful: false });
  for (const [name, change, want] of [
    ['theme', (win) => win.document.body.classList.add('dark'), { filter: DARK_PICTURE_FILTER }],
    ['animated picture', (win) => (win.__qb_instrumentGifUrl = 'blob:gif'), { image: url('blob:gif') }],
    [
      'animated picture removed',
      (win) => {
        win.__qb_instrumentGifUrl = 'blob:gif';
        updateBgLayer(win);
        win.__qb_instrumentGifUrl = null;
      },
      { image: url(OUTLINE) },
    ],
    ['chart size', () => chart.DATA.W++, { size: `${chart.DATA.W + 1}px 1040px` }],
  ]) {
    await t.test(name, async () => {
      const win = chartPage();
      updateBgLayer(win);
      assert.deepEqual(await workDuring(win, () => updateBgLayer(win)), { writes: 0, reads: 0 });
      change(win);
      assert.notEqual((await workDuring(win, () => updateBgLayer(win))).writes, 0);
      const s = win.document.getElementById('bgLayer').style;
      const got = { filter: s.filter, image: s.backgroundImage, size: s.backgroundSize };
      for (const key of Object.keys(want)) assert.equal(got[key], want[key]);
      assert.equal((await workDuring(win, () => updateBgLayer(win))).writes, 0);
    });
  }
  chart.DATA.W = 343;
});

test('a hidden layer is neither read nor written, and shows the current look as soon as it is shown', async (t) => {
  loadPicture({ colourful: false });
  for (const [name, hide, show] of [
    ['chart hidden (Home)', 'canvasWrap', 'inline-block'],
    ['layer hidden (sequence view)', 'bgLayer', ''],
  ]) {
    await t.test(name, async () => {
      const win = chartPage();
      updateBgLayer(win);
      watchLayerShown(win);
      win.document.getElementById(hide).style.display = 'none';
      win.document.body.classList.add('dark');
      win.__qb_instrumentGifUrl = 'blob:gif';
      assert.deepEqual(await workDuring(win, () => updateBgLayer(win)), { writes: 0, reads: 0 });
      assert.equal(win.document.getElementById('bgLayer').style.backgroundImage, url(OUTLINE));
      win.document.getElementById(hide).style.display = show;
      await new Promise((resolve) => setTimeout(resolve, 0));
      assert.equal(win.document.getElementById('bgLayer').style.backgroundImage, url('blob:gif'));
    });
  }
});
