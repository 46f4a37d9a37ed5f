import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { focusScrollTarget, keepFocusInView } from '../../src/live/capture_focus.js';

test('the scroll brings a tile into view with a small margin and ignores moves of 2 px or less', () => {
  const view = { scrollTop: 100, viewHeight: 200, scale: 1 };
  const cases = [
    ['inside the view', { y: 150, tileH: 40 }, null],
    ['above: top margin clamped up to 4', { y: 20, tileH: 40 }, 16],
    ['above: top margin 8 % of a tall tile, at most 10', { y: 50, tileH: 200 }, 40],
    ['below: bottom margin clamped up to 6', { y: 290, tileH: 40 }, 136],
    ['below: bottom margin at most 12', { y: 250, tileH: 300 }, 362],
    ['canvas drawn at twice its shown size', { y: 600, tileH: 80, scale: 2 }, 146],
    ['near the top of the sequence never goes below 0', { y: 2, tileH: 40, scrollTop: 30 }, 0],
    ['a 2 px move is left alone', { y: 105, tileH: 40, scrollTop: 103 }, null],
    ['a 3 px move is made', { y: 105, tileH: 40, scrollTop: 104 }, 101],
  ];
  for (const [name, tile, want] of cases) assert.equal(focusScrollTarget({ ...view, ...tile }), want, name);
});

function page() {
  const p = createPageWindow({
    body: '<div class="viewerbox"><canvas id="cv" width="300" height="3000"></canvas></div>',
  });
  const box = p.win.document.querySelector('.viewerbox');
  Object.defineProperty(box, 'clientHeight', { value: 200 });
  Object.assign(p.win, {
    lastSeqTileH: 90,
    lastSeqPlacedByIdx: { 0: { x: 0, y: 0 }, 1: { x: 0, y: 400 }, 2: { x: 0, y: 800 } },
  });
  return { ...p, box };
}

test('the focus tile is scrolled to now and again at the next frame, unless a newer capture came first', async () => {
  const inContext = () => true;
  const { win, clock, box } = page();
  keepFocusInView(win, 1, inContext);
  assert.equal(box.scrollTop, 299);
  win.lastSeqPlacedByIdx[1].y = 500;
  await clock.advance(16);
  assert.equal(box.scrollTop, 399, 'the frame follows the tile drawn since');

  keepFocusInView(win, 2, inContext);
  keepFocusInView(win, 0, inContext);
  win.lastSeqPlacedByIdx[2].y = 1200;
  await clock.advance(16);
  assert.equal(box.scrollTop, 0, 'only the newest capture scrolls at the frame');
});

test('no scroll while playing or outside the hand-entered sequence', async () => {
  const { win, clock, box } = page();
  keepFocusInView(win, 2, () => false);
  await clock.advance(16);
  assert.equal(box.scrollTop, 0);
  win.midiPreviewState = { ctx: { state: 'running' }, raf: 1 };
  keepFocusInView(win, 2, () => true);
  await clock.advance(16);
  assert.equal(box.scrollTop, 0);
});
