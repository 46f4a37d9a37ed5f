import { test } from 'node:test';
import assert from 'node:assert/strict';

import { rebuildNormalizedMap } from '../../src/fingering/binding.js';
import * as chart from '../../src/fingering/chart.js';
import { draw, loadSelectionFromNote, selected } from '../../src/fingering/key_highlight.js';
import { presetBindingCopy } from '../../src/fingering/preset_binding.js';
import { redrawCurrentView } from '../../src/fingering/redraw.js';
import { makeFakeImages } from './fakes.mjs';
import { setNotesGrid } from '../../src/core/notes_grid.js';
import { setTilesView } from '../../src/core/tiles_view.js';

const images = makeFakeImages();
chart.setImageMaker(images.make);
chart.reloadMasks();
rebuildNormalizedMap(presetBindingCopy());

// A page whose canvases record what is drawn on them.
function fakePage({ note = '', fill, sequence = false, elements = {} } = {}) {
  const log = [];
  const canvas = (name) => {
    const c = { name, width: 343, height: 1040, style: {} };
    c.getContext = () =>
      new Proxy(
        {},
        {
          get: (_, prop) =>
            prop in c ? c[prop] : (...args) => log.push([name, prop, ...args.map((a) => a?.name ?? a?.src ?? a)]),
          set: (_, prop, value) => {
            log.push([name, `${String(prop)}=`, value]);
            return true;
          },
        },
      );
    return c;
  };
  const cv = canvas('cv');
  let made = 0;
  const win = {
    document: {
      getElementById: (id) => ({ cv, note: { value: note }, ...elements })[id] ?? null,
      createElement: () => canvas(`key${made++}`),
    },
    __qb_sequenceMode: sequence,
  };
  if (fill) setNotesGrid(win, { keyFill: fill });
  return { win, log };
}

function loadMasks(idxs, how = 'load') {
  for (const idx of idxs) chart.maskImgs.get(idx)[how]();
}

const drawnAt = (log) => log.filter(([c, op]) => c === 'cv' && op === 'drawImage').map(([, , , x, y]) => [x, y]);

test('each pressed key is its mask filled with the key colour, drawn at its box origin', () => {
  loadMasks([...Array(24).keys()]);
  const notes = [];
  const { win, log } = fakePage({
    note: ' 0003 — e4',
    fill: (key) => {
      notes.push(key);
      return 'rgb(1,2,3)';
    },
  });
  loadSelectionFromNote(win, 'E4');
  assert.deepEqual([...selected], [2, 3, 8, 13, 17, 19]);
  assert.deepEqual(notes, ['E4']);
  assert.deepEqual(log[0], ['cv', 'clearRect', 0, 0, 343, 1040]);
  assert.deepEqual(drawnAt(log), [
    [52, 260],
    [130, 273],
    [126, 372],
    [125, 446],
    [123, 582],
    [118, 649],
  ]);
  const key0 = log.filter(([c]) => c === 'key0');
  assert.deepEqual(key0, [
    ['key0', 'fillStyle=', 'rgb(1,2,3)'],
    ['key0', 'fillRect', 0, 0, 45, 35],
    ['key0', 'globalCompositeOperation=', 'destination-in'],
    ['key0', 'drawImage', 'html_embedded_images/html_img_009.png', 0, 0, 45, 35],
  ]);
});

test('without note colours a pressed key is black', () => {
  const { win, log } = fakePage();
  loadSelectionFromNote(win, 'B3');
  assert.ok(log.some(([c, op, v]) => c === 'key0' && op === 'fillStyle=' && v === 'rgba(0,0,0,1)'));
});

test('keys whose mask has not loaded, or failed, are left out until a later draw', () => {
  chart.reloadMasks();
  loadMasks([3]);
  chart.maskImgs.get(8).fail();
  const { win, log } = fakePage();
  loadSelectionFromNote(win, 'G3');
  assert.deepEqual(drawnAt(log), [[130, 273]]);
  loadMasks([13]);
  log.length = 0;
  draw(win);
  assert.deepEqual(drawnAt(log), [
    [130, 273],
    [125, 446],
  ]);
});

test('an unknown or empty note clears the keys', () => {
  for (const key of ['E9', '', 'C#4']) {
    const { win, log } = fakePage();
    loadSelectionFromNote(win, key);
    assert.equal(selected.size, 0);
    assert.deepEqual(log, [['cv', 'clearRect', 0, 0, 343, 1040]]);
  }
});

test('while a sequence is shown the canvas is not touched', () => {
  const { win, log } = fakePage({ sequence: true });
  loadSelectionFromNote(win, 'E4');
  assert.deepEqual(log, []);
  assert.equal(selected.size, 6);
});

test('redrawing the current view', async (t) => {
  const items = [{ note: 'E4' }, { note: 'F4' }];
  for (const [name, state, want] of [
    ['single-note view', { __qb_sequenceMode: false }, ['applyZoom', 'draw']],
    [
      'sequence mode with no items: the single-note view stays as it is',
      { __qb_sequenceMode: true, lastSeqItems: [] },
      ['applyZoom'],
    ],
    [
      'Learn mode draws every tile',
      { __qb_sequenceMode: true, lastSeqItems: items, mode: 'follow', focus: 1 },
      ['applyZoom', ['drawSequence', 2], ['showSeqHighlightForIdx', 1]],
    ],
    [
      'Play mode draws the window around the focus',
      { __qb_sequenceMode: true, lastSeqItems: items, mode: 'snap', focus: 1 },
      ['applyZoom', ['drawSequenceSnapWindow', 2, 1], ['showSeqHighlightForIdx', 1]],
    ],
    [
      'negative focus means the first tile',
      { __qb_sequenceMode: true, lastSeqItems: items, mode: 'snap', focus: -1 },
      ['applyZoom', ['drawSequenceSnapWindow', 2, 0], ['showSeqHighlightForIdx', 0]],
    ],
    ['missing tile functions are skipped', { __qb_sequenceMode: true, lastSeqItems: items, bare: true }, ['applyZoom']],
  ]) {
    await t.test(name, () => {
      // The slider at 80 %, and the mode select; the zoom shows as the canvas's scale.
      const elements = { zoom: { value: '80' }, seqChainMode: { value: state.mode ?? 'follow' } };
      const { win, log } = fakePage({ elements });
      const calls = [];
      Object.assign(win, { __qb_sequenceMode: state.__qb_sequenceMode, lastSeqItems: state.lastSeqItems });
      if (!state.bare) {
        Object.assign(win, {
          // The tile the player follows is the focus.
          seqFollowActiveIdx: state.focus,
          showSeqHighlightForIdx: (idx) => calls.push(['showSeqHighlightForIdx', idx]),
        });
        // The tiles' steps as the sequence area hands them over.
        setTilesView(win, {
          draw: (list) => calls.push(['drawSequence', list.length]),
          drawSnapWindow: (list, idx) => calls.push(['drawSequenceSnapWindow', list.length, idx]),
        });
      }
      redrawCurrentView(win);
      const cv = win.document.getElementById('cv');
      if (cv.style.transform === 'scale(0.8)') calls.unshift('applyZoom');
      if (log.some(([c, op]) => c === 'cv' && op === 'clearRect')) calls.push('draw');
      assert.deepEqual(calls, want);
    });
  }
});
