import { test } from 'node:test';
import assert from 'node:assert/strict';
import { darkLookRgb, darkenPixels } from '../../src/core/dark_look.js';

test('pixels in runs and changes of one channel each come out as the dark look of their own colour', () => {
  // runs of one colour, neighbours that differ in one channel only, a transparent pixel between equal ones
  const pixels = [
    [255, 255, 255, 235],
    [255, 255, 255, 235],
    [17, 17, 17, 240],
    [17, 17, 18, 255],
    [17, 18, 18, 255],
    [18, 18, 18, 255],
    [18, 18, 18, 0],
    [18, 18, 18, 255],
    [233, 75, 137, 128],
    [0, 0, 0, 255],
  ];
  const data = new Uint8ClampedArray(pixels.flat());
  darkenPixels(data);
  const got = [...Array(pixels.length).keys()].map((i) => [...data.slice(i * 4, i * 4 + 4)]);
  assert.deepEqual(
    got,
    pixels.map(([r, g, b, a]) => (a === 0 ? [r, g, b, a] : [...darkLookRgb(r, g, b), a])),
  );
});
