import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { DARK_PICTURE_FILTER, updateBgLayer } from '../../src/fingering/bg_layer.js';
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
