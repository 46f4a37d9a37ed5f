import { test } from 'node:test';
import assert from 'node:assert/strict';
import { practicePage } from '../practice/support.mjs';
import { recordingContext } from './support/page.mjs';

const NOTES = Array.from({ length: 60 }, (_, i) => ['C4', 'D4', 'E4', 'F4', 'G4', 'A4'][i % 6]).join(' ');

/** The practice page (with the zoom policy) on a 600 x 1000 viewer, coming from Home, its canvas recorded. */
function openingPage() {
  const p = practicePage();
  const box = p.win.document.querySelector('.viewerbox');
  const size = { w: 1000, h: 600 };
  Object.defineProperty(box, 'clientHeight', { get: () => size.h, configurable: true });
  Object.defineProperty(box, 'clientWidth', { get: () => size.w, configurable: true });
  p.win.__tvViewerSizeSeen = [size.w, size.h];
  p.win.__updateZoomPolicy('first');
  const drawn = recordingContext(p.$('cv'));
  return { p, drawn, size };
}

test('showing a sequence from Home lays its tiles out once and paints them once, at the zoom they keep', async () => {
  const { p, drawn } = openingPage();
  p.show(NOTES);
  assert.equal(drawn.full().length, 0, 'the tiles wait for the next frame');
  assert.equal(p.$('zoom').value, '18', 'the three-row fit of the viewer, before the layout');
  const placed = p.win.lastSeqPlaced;
  assert.equal(placed.length, 60, 'the layout is published at once');
  assert.equal(placed[1].x, 343 + 26, 'laid out at the fitted zoom');
  // The mode switch's redraw, the zoom policy's two runs and the dock's relayouts all come within this time.
  await p.clock.advance(500);
  assert.equal(drawn.full().length, 1, 'one full paint');
  assert.equal(p.$('zoom').value, '18');
  assert.equal(p.win.lastSeqPlaced, placed, 'no second layout');
  p.close();
});

test('a relayout paints again only when the layout changed', async () => {
  const { p, drawn, size } = openingPage();
  p.show(NOTES);
  await p.clock.advance(500);
  const painted = () => drawn.full().length;
  const before = painted();
  p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
  await p.clock.advance(200);
  assert.equal(painted(), before, 'a dock change that left the viewer as it was');
  size.w = 700;
  p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
  await p.clock.advance(200);
  assert.equal(painted(), before + 1, 'a narrower viewer: the rows are laid out and painted again');
  p.close();
});

test('a relayout keeps the layout and onset tables of an unchanged list; a new width or an edit makes them anew', async () => {
  const { p, size } = openingPage();
  p.show(NOTES);
  await p.clock.advance(500);
  const tables = () => [p.win.lastSeqPlaced, p.win.lastSeqStartTicksDense, p.win.lastSeqStartSecDense];
  const made = tables();
  p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
  await p.clock.advance(200);
  assert.deepEqual(
    tables().map((t, i) => t === made[i]),
    [true, true, true],
    'a dock change that left the viewer as it was',
  );
  size.w = 700;
  p.win.dispatchEvent(new p.win.Event('tv:dock-layout-changed'));
  await p.clock.advance(200);
  const narrow = tables();
  const perRow = (placed) => placed.filter((t) => t.y === 0).length;
  assert.ok(perRow(narrow[0]) < perRow(made[0]), 'a narrower viewer: the rows are laid out again, narrower');
  p.win.lastSeqItems[1].startTicks += 100;
  p.win.rerenderAfterEdit(1);
  await p.clock.advance(200);
  assert.notEqual(p.win.lastSeqStartTicksDense, narrow[1], 'an edit builds the onset tables again');
  assert.equal(p.win.lastSeqStartTicksDense[1], p.win.lastSeqItems[1].startTicks);
  p.close();
});

test('a redraw asked for just before the viewer changes size is painted once, at the fit of the new size', async () => {
  const { p, drawn, size } = openingPage();
  p.show(NOTES);
  await p.clock.advance(500);
  const before = drawn.full().length;
  // An edit redraws the tiles; in the same turn a header shows over them (its resize is seen later).
  p.win.lastSeqItems[1].startTicks += 100;
  p.win.rerenderAfterEdit(1);
  size.h = 500;
  await p.clock.advance(20);
  assert.equal(p.$('zoom').value, '15', 'the three-row fit of the shorter viewer, before the frame paints');
  assert.equal(drawn.full().length, before + 1);
  p.win.dispatchEvent(new p.win.Event('resize'));
  await p.clock.advance(500);
  assert.equal(drawn.full().length, before + 1, 'the resize, once seen, finds the tiles as they should be');
  assert.equal(p.$('zoom').value, '15');
  assert.equal(p.win.lastSeqStartTicksDense[1], p.win.lastSeqItems[1].startTicks, 'the edit is shown');
  p.close();
});

test('a tile drawn over the canvas first lets the waiting paint happen, then draws on top', async () => {
  const { p, drawn } = openingPage();
  p.show(NOTES);
  p.win.__tvDrawTileNow(2, 738, 0);
  assert.equal(drawn.full().length, 1, 'the waiting paint ran first');
  const last = drawn.clears.at(-1);
  assert.deepEqual(last.slice(0, 2), [738, 0], 'the tile was drawn after it');
  await p.clock.advance(500);
  assert.ok(drawn.full().length >= 1);
  p.close();
});
