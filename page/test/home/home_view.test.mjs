// The Home view: the fit's compaction steps and scale, the description split, the banner layout and the glow.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { burst, planFit, scheduleFit } from '../../src/home/fit.js';
import { splitOnce } from '../../src/home/desc_split.js';
import { applyBannerLayout } from '../../src/home/banner.js';
import { installGlow } from '../../src/home/glow.js';
import { createPageWindow } from '../support/page_window.mjs';

/** Content whose size shrinks by the given amounts as each class is added. */
function content(width, height, shrink = {}) {
  const added = [];
  const measure = () => {
    let h = height;
    let w = width;
    for (const cls of added) {
      h -= shrink[cls]?.h ?? 0;
      w -= shrink[cls]?.w ?? 0;
    }
    return { width: w, height: h };
  };
  return { measure, add: (cls) => added.push(cls) };
}

test('fit: the compaction steps by view size and overflow, and the scale as a last resort', () => {
  const dense = 'tv-home-fit-dense';
  const info = 'tv-home-fit-hide-info';
  const tight = 'tv-home-fit-tight';
  const scale = 'tv-home-fit-scale';
  const cases = [
    { name: 'large view, content fits', W: 1500, H: 950, c: [1400, 800], want: { classes: [], scale: 1 } },
    { name: '1300 x 900: dense only', W: 1300, H: 900, c: [1200, 800], want: { classes: [dense], scale: 1 } },
    {
      name: '700 high: information strip hidden',
      W: 1300,
      H: 700,
      c: [1200, 600],
      want: { classes: [dense, info], scale: 1 },
    },
    {
      name: '680 high: tight as well',
      W: 1300,
      H: 680,
      c: [1200, 600],
      want: { classes: [dense, info, tight], scale: 1 },
    },
    {
      name: 'overflow alone forces every step',
      W: 1600,
      H: 1000,
      c: [1500, 1200, { [dense]: { h: 40 } }],
      want: { classes: [dense, info, tight, scale], scale: 0.88, height: 1021 },
    },
    {
      name: '898 high in a 900 view: scaled by 892/898',
      W: 1300,
      H: 900,
      c: [1200, 898],
      want: { classes: [dense, scale], scale: 0.9933, height: 892 },
    },
    {
      name: '896 high: close enough, not scaled',
      W: 1300,
      H: 900,
      c: [1200, 896],
      want: { classes: [dense], scale: 1 },
    },
    {
      name: '600 high, still overflowing: no less than 0.84',
      W: 1300,
      H: 600,
      c: [1200, 900],
      want: { classes: [dense, info, tight, scale], scale: 0.84, height: 756 },
    },
    { name: 'nothing measured: reset layout', W: 1300, H: 900, c: [0, 0], want: { classes: [], scale: 1 } },
    { name: 'hidden view (no size)', W: 0, H: 0, c: [1200, 800], want: { classes: [], scale: 1 } },
  ];
  for (const { name, W, H, c, want } of cases) {
    const { measure, add } = content(...c);
    assert.deepEqual(planFit(W, H, measure, add), want, name);
  }
});

test('fit: a window event refits only a view whose size changed; a change of the content always refits', async (t) => {
  const page = createPageWindow({ body: '<div id="viewerHome"><div id="homeBrandLockup"></div></div>' });
  t.after(page.close);
  const { win, clock } = page;
  const home = win.document.getElementById('viewerHome');
  const view = { W: 1300, H: 900 };
  for (const [prop, key] of [
    ['clientWidth', 'W'],
    ['clientHeight', 'H'],
  ]) {
    Object.defineProperty(home, prop, { get: () => view[key] });
  }
  let measures = 0;
  const classes = () => [...home.classList].filter((c) => c.startsWith('tv-home-fit-') && c !== 'tv-home-fit-ready');
  const settle = async (ask) => {
    ask();
    await clock.advance(1200);
    win.document.getElementById('tvHomeViewportFit').getBoundingClientRect = () => {
      measures += 1;
      return { width: 1200, height: 700 };
    };
  };
  await settle(() => scheduleFit(win));
  const cases = [
    { name: 'content change', ask: () => scheduleFit(win), refits: true, want: ['tv-home-fit-dense'] },
    { name: 'window event, same size', ask: () => burst(win), refits: false, want: ['tv-home-fit-dense'] },
    { name: 'window event, larger view', size: { W: 1600, H: 1000 }, ask: () => burst(win), refits: true, want: [] },
    { name: 'content change then window event', ask: () => (scheduleFit(win), burst(win)), refits: true, want: [] },
  ];
  for (const c of cases) {
    Object.assign(view, c.size);
    const before = measures;
    await settle(c.ask);
    assert.equal(measures > before, c.refits, c.name);
    assert.deepEqual(classes(), c.want, c.name);
  }
});

test('description split: sentence, then clause mark, then an early comma, else whole', () => {
  const cases = [
    [
      'Need a groove fast? Enter a style, mood, key, or short idea and let it build.',
      'Need a groove fast?',
      'Enter a style, mood, key, or short idea and let it build.',
    ],
    ['  Jump into   the library.\nLoad a scale.  ', 'Jump into the library.', 'Load a scale.'],
    ['Version 1.0 is here: enjoy it', 'Version 1.0 is here:', 'enjoy it'],
    [
      'A long enough opening clause, then the rest without end',
      'A long enough opening clause,',
      'then the rest without end',
    ],
    ['Short, then more', 'Short, then more', ''],
    ['No marks at all', 'No marks at all', ''],
    [`${'x'.repeat(230)}. tail`, `${'x'.repeat(230)}. tail`, ''],
  ];
  for (const [text, lead, rest] of cases) assert.deepEqual(splitOnce(text), { lead, rest }, text.slice(0, 30));
});

const TILES = [
  'homeImportMidiBtn',
  'homeScalesBtn',
  'homeAiBackingBtn',
  'homeOpenCarnettoBtn2',
  'homeCarnettoBtnQuick',
  'homeAboutBtn',
];
const tilesMarkup = (ids) =>
  `<div id="qsTilesCard"><div id="qsTilesGrid">${ids
    .map(
      (id, i) => `<div class="qsTileItem">
  <button id="${id}" class="qsTile" style="--qsAcc: ${i},${i + 1},${i + 2}"></button></div>`,
    )
    .join('')}</div></div>`;

test('banner layout: only with all six tiles, then two banners and two half rows, once', (t) => {
  const page = createPageWindow({ body: tilesMarkup(TILES.slice(0, 5)) });
  t.after(() => page.close());
  const doc = page.win.document;
  assert.equal(applyBannerLayout(doc), false);
  assert.equal(doc.getElementById('qsTilesGrid').dataset.qsBannerApplied, undefined);
  doc
    .getElementById('qsTilesGrid')
    .insertAdjacentHTML('beforeend', '<div class="qsTileItem"><button id="homeAboutBtn"></button></div>');
  assert.equal(applyBannerLayout(doc), true);
  const rows = [...doc.getElementById('qsTilesGrid').children].map((r) => [
    r.className,
    [...r.querySelectorAll('button')].map((b) => b.id),
  ]);
  assert.deepEqual(rows, [
    ['qsBannerRow', ['homeImportMidiBtn']],
    ['qsBannerRow', ['homeAiBackingBtn']],
    ['qsHalfRow', ['homeScalesBtn', 'homeCarnettoBtnQuick']],
    ['qsHalfRow qsHalfRowLast', ['homeOpenCarnettoBtn2', 'homeAboutBtn']],
  ]);
  assert.equal(applyBannerLayout(doc), true);
  assert.equal(doc.getElementById('qsTilesGrid').children.length, 4, 'a second run changes nothing');
});

test('glow: focus centres it on the tile in its accent, leaving the card clears it', (t) => {
  const page = createPageWindow({ body: tilesMarkup(TILES) });
  t.after(() => page.close());
  const { win } = page;
  const card = win.document.getElementById('qsTilesCard');
  card.getBoundingClientRect = () => ({ left: 100, top: 50, width: 800, height: 600, right: 900, bottom: 650 });
  const tile = win.document.getElementById('homeScalesBtn');
  tile.getBoundingClientRect = () => ({ left: 200, top: 150, width: 100, height: 60, right: 300, bottom: 210 });
  installGlow(win);
  installGlow(win);
  assert.equal(card.querySelectorAll('.tvQsHoverGlowLayer').length, 1);
  tile.dispatchEvent(new win.Event('focus'));
  assert.deepEqual(
    ['--tvQsHoverX', '--tvQsHoverY', '--tvQsHoverRgb'].map((p) => card.style.getPropertyValue(p)),
    ['150px', '130px', '1,2,3'],
  );
  assert.equal(card.classList.contains('tvQsHoverActive'), true);
  tile.dispatchEvent(new win.PointerEvent('pointermove', { clientX: 5000, clientY: -20 }));
  assert.deepEqual(
    ['--tvQsHoverX', '--tvQsHoverY'].map((p) => card.style.getPropertyValue(p)),
    ['800px', '0px'],
    'clamped to the card',
  );
  card.dispatchEvent(new win.PointerEvent('pointerleave'));
  assert.equal(card.classList.contains('tvQsHoverActive'), false);
});
