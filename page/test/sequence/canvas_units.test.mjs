import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sequencePage } from './support/page.mjs';
import { canvasUnits, pixelScale } from '../../src/sequence/canvas_units.js';
import { availableWidth } from '../../src/sequence/layout.js';
import { DATA } from '../../src/fingering/chart.js';

test('pixels per canvas unit: the zoom times the device pixels, at most one', () => {
  const cases = [
    ['a small zoom', 0.3, 1, 0.3],
    ['a small zoom on a dense screen', 0.3, 2, 0.6],
    ['above 100 %', 1.5, 1, 1],
    ['no zoom known', NaN, 1, 1],
    ['a zoom near zero keeps a floor', 0.001, 1, 0.05],
  ];
  for (const [label, z, dpr, want] of cases) assert.equal(pixelScale(z, dpr), want, label);
});

/** The canvas's box (CSS pixels) and the zoom's scale on it: the web view paints the box, then scales it. */
function boxOf(cv) {
  const scale = Number(/^scale\(([^)]+)\)$/.exec(cv.style.transform)?.[1] ?? 1);
  return { w: cv.style.width === '' ? cv.width : Number.parseFloat(cv.style.width), scale };
}

test('the tiles canvas holds the pixels the viewer shows, its box is laid out at the size shown below 100 %', () => {
  const p = sequencePage();
  const cv = p.$('cv');
  const zoomTo = (percent) => {
    p.$('zoom').value = String(percent);
    p.$('zoom').dispatchEvent(new p.win.Event('input'));
  };
  p.$('zoom').value = '30';
  p.show('C4 D4 E4 F4 G4');
  const units = canvasUnits(cv);
  assert.equal(units.w, Math.max(DATA.W, availableWidth(p.win.document.querySelector('.viewerbox').clientWidth, 0.3)));
  assert.deepEqual([cv.width, cv.height], [Math.ceil(units.w * 0.3), Math.ceil(units.h * 0.3)], 'pixels at 30 %');
  // A box in units scaled to 30 % made the web view paint the dark theme's filter over 11 times the pixels shown.
  const cases = [
    ['at 30 %, the box is the size shown and the scale 1', 30, units.w * 0.3, 1],
    ['at 60 %, the same', 60, units.w * 0.6, 1],
    ['at 100 %, one pixel per unit', 100, units.w, 1],
    ['back to 40 %', 40, units.w * 0.4, 1],
  ];
  for (const [label, percent, boxW, scale] of cases) {
    if (percent !== 30) zoomTo(percent);
    const box = boxOf(cv);
    assert.ok(Math.abs(box.w - boxW) < 0.01 && Math.abs(box.scale - scale) < 1e-9, `${label}: ${JSON.stringify(box)}`);
  }
  assert.deepEqual([cv.width, cv.height], [Math.ceil(units.w * 0.4), Math.ceil(units.h * 0.4)], 'pixels at 40 %');

  p.win.exitSequenceMode();
  assert.deepEqual(
    [cv.width, cv.height, cv.style.width, cv.style.height, cv.style.transform],
    [DATA.W, DATA.H, '', '', 'scale(0.4)'],
    'the chart gets its own size back, scaled by the zoom',
  );
  p.close();
});
