import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { parseRgbText, payloadColorProps } from '../../src/live/fx_color.js';
import { spawnFx } from '../../src/live/popups.js';

test('a base colour spreads into the pop-up properties, mixed toward white and the deep tone', () => {
  const cases = [
    [
      'green tile',
      [34, 197, 94],
      {
        '--fx-rgb': '34,197,94',
        '--fx-rgb-2': '109,217,149',
        '--fx-rgb-deep': '28,140,73',
        '--fx-solid': 'rgb(34,197,94)',
        '--fx-solid-bright': '#ffffff',
        '--fx-solid-soft': 'rgba(69,206,120,0.30)',
      },
    ],
    [
      'black rounds halves up',
      [0, 0, 0],
      {
        '--fx-rgb': '0,0,0',
        '--fx-rgb-2': '87,87,87',
        '--fx-rgb-deep': '4,6,9',
        '--fx-solid': 'rgb(0,0,0)',
        '--fx-solid-bright': '#ffffff',
        '--fx-solid-soft': 'rgba(41,41,41,0.30)',
      },
    ],
  ];
  for (const [name, rgb, want] of cases) assert.deepEqual(payloadColorProps(rgb), want, name);
});

test('colour texts read as red, green and blue', () => {
  const cases = [
    ['rgb(1, 2, 3)', [1, 2, 3]],
    ['rgba(10,20,30,0.5)', [10, 20, 30]],
    ['rgb(12.6 0 300)', [13, 0, 255]],
    ['rgba(0, 0, 0, 0)', null],
    ['transparent', null],
    ['', null],
    [undefined, null],
  ];
  for (const [text, want] of cases) assert.deepEqual(parseRgbText(text), want, String(text));
});

const TILE = `<div id="canvasWrap"><div id="seqHighlight"><div class="noteFillWrap"></div><div id="seqNoteLabel"></div></div></div>`;
const PAYLOAD = { cls: 'is-good', main: 'GOOD!', points: '+5', sub: 'NICE', kicker: '', note: 'C4' };

function spawnWith(setup) {
  const { win } = createPageWindow({ body: TILE });
  setup(win);
  return spawnFx(win, PAYLOAD).querySelector('.tv-score-fx-pop');
}

test('the pop-up takes the note colour, else the current fill, else the label text; none keeps the class colours', () => {
  const cases = [
    [
      'note tile colour: the letter colour of the page',
      (win) => {
        win.document.body.style.setProperty('--noteC-bg', 'rgb(34, 197, 94)');
        win.document.querySelector('.noteFillWrap').style.setProperty('--noteColor', 'rgb(1, 2, 3)');
      },
      '34,197,94',
    ],
    [
      "note tile colour: the player's colour of the key wins over its letter",
      (win) => {
        win.document.body.style.setProperty('--noteC-bg', 'rgb(34, 197, 94)');
        win.__qb_noteTouchOverrides = { C4: '#102030' };
      },
      '16,32,48',
    ],
    [
      'a note without a tile colour falls to the fill',
      (win) => {
        win.document.querySelector('.noteFillWrap').style.setProperty('--noteColor', 'rgb(1, 2, 3)');
      },
      '1,2,3',
    ],
    [
      'no tile colour and no fill: the label text',
      (win) => {
        win.document.getElementById('seqNoteLabel').style.color = 'rgb(200, 100, 50)';
      },
      '200,100,50',
    ],
    ['nothing readable', () => {}, ''],
  ];
  for (const [name, setup, want] of cases) {
    const pop = spawnWith(setup);
    assert.equal(pop.style.getPropertyValue('--fx-rgb'), want, name);
    assert.ok(pop.classList.contains('is-good'), name);
  }
});

test('a pop-up holds its decorations and the column of kicker, chip, word with its outline text and sub-line', () => {
  const { win } = createPageWindow();
  const slot = spawnFx(win, {
    cls: 'is-perfect',
    main: 'PERFECT!!',
    points: '+13',
    sub: 'COMBO x9',
    kicker: 'RISING FIRE',
    note: '',
  });
  const pop = slot.querySelector('.tv-score-fx-pop');
  assert.deepEqual(
    [...pop.children].map((e) => e.className),
    [
      'tv-score-fx-halo',
      'tv-score-fx-ring',
      'tv-score-fx-streak is-left',
      'tv-score-fx-streak is-right',
      'tv-score-fx-shell',
    ],
  );
  assert.deepEqual(
    [...pop.querySelector('.tv-score-fx-shell').children].map((e) => [e.className, e.textContent]),
    [
      ['tv-score-fx-kicker', 'RISING FIRE'],
      ['tv-score-fx-score', '+13'],
      ['tv-score-fx-main', 'PERFECT!!'],
      ['tv-score-fx-sub', 'COMBO x9'],
    ],
  );
  assert.equal(pop.querySelector('.tv-score-fx-main').getAttribute('data-text'), 'PERFECT!!');
  const tilt = parseFloat(pop.style.getPropertyValue('--fx-tilt'));
  assert.ok(tilt >= -2 && tilt <= 2 && /^-?\d\.\d\ddeg$/.test(pop.style.getPropertyValue('--fx-tilt')));
});
