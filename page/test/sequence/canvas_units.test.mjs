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

test('the tiles canvas holds the pixels the viewer shows while its box and hit tests stay in canvas units', () => {
  const p = sequencePage();
  const cv = p.$('cv');
  p.$('zoom').value = '30';
  p.show('C4 D4 E4 F4 G4');
  const units = canvasUnits(cv);
  assert.equal(units.w, Math.max(DATA.W, availableWidth(p.win.document.querySelector('.viewerbox').clientWidth, 0.3)));
  assert.deepEqual([cv.width, cv.height], [Math.ceil(units.w * 0.3), Math.ceil(units.h * 0.3)], 'pixels at 30 %');
  assert.deepEqual([cv.style.width, cv.style.height], [`${units.w}px`, `${units.h}px`], 'the box in units');

  p.$('zoom').value = '100';
  p.$('zoom').dispatchEvent(new p.win.Event('input'));
  assert.deepEqual(
    [cv.width, cv.height, cv.style.width],
    [units.w, units.h, ''],
    'a zoom to 100 % draws one pixel per unit',
  );

  p.$('zoom').value = '40';
  p.$('zoom').dispatchEvent(new p.win.Event('input'));
  p.win.exitSequenceMode();
  assert.deepEqual(
    [cv.width, cv.height, cv.style.width, cv.style.height],
    [DATA.W, DATA.H, '', ''],
    'the chart gets its own size back',
  );
  p.close();
});
