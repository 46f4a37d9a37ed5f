// A marker picture for the instrument import tests: a grey saxophone-like outline on white with keys painted in
// strong red, plus patches that must not become keys (one pixel too small, a pale red, an orange).
// `node tools/artwork/instrument_fixture.mjs OUT.png` writes it; tests import `instrumentFixture()`.
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { encodePng } from './png.mjs';

const W = 240;
const H = 600;
const WHITE = [255, 255, 255];
const OUTLINE = [88, 92, 100];
const RED = [232, 22, 18];

/** The keys the import must find, in the order it numbers them (centroid y, then x). */
export const FIXTURE_KEYS = [
  { bbox: [100, 60, 119, 74], area: 300 },
  { bbox: [60, 150, 71, 161], area: 144 },
  { bbox: [150, 150, 161, 161], area: 144 },
  { bbox: [110, 250, 121, 254], area: 60 },
  { bbox: [90, 420, 129, 459], area: 1600 },
  { bbox: [60, 500, 89, 529], area: 500 },
];

function picture(keys) {
  const rgba = new Uint8Array(W * H * 4);
  const set = (x, y, [r, g, b]) => rgba.set([r, g, b, 255], (y * W + x) * 4);
  for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) set(x, y, WHITE);
  const rect = (x0, y0, x1, y1, colour) => {
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) set(x, y, colour);
  };
  const line = (x0, y0, x1, y1) => {
    const n = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0));
    for (let k = 0; k <= n; k++) {
      const x = Math.round(x0 + ((x1 - x0) * k) / n);
      const y = Math.round(y0 + ((y1 - y0) * k) / n);
      rect(x, y, x + 1, y + 1, OUTLINE);
    }
  };
  // Neck, body tube and bell.
  line(96, 10, 118, 40);
  line(106, 8, 128, 38);
  line(80, 40, 70, 540);
  line(140, 40, 150, 480);
  line(70, 540, 120, 575);
  line(150, 480, 200, 500);
  line(200, 500, 215, 430);
  line(120, 575, 200, 500);
  if (!keys) return rgba;
  // Keys: rectangles, one L-shaped key, and a 60-pixel key.
  rect(100, 60, 119, 74, RED);
  rect(60, 150, 71, 161, RED);
  rect(150, 150, 161, 161, RED);
  rect(110, 250, 121, 254, RED);
  rect(90, 420, 129, 459, RED);
  rect(60, 500, 89, 509, RED);
  rect(60, 510, 69, 529, RED);
  // Not keys: 59 red pixels, a pale red, an orange.
  rect(110, 300, 121, 304, RED);
  set(121, 304, WHITE);
  rect(80, 350, 99, 369, [200, 100, 100]);
  rect(170, 350, 189, 369, [255, 140, 20]);
  return rgba;
}

/** The fixture as PNG bytes, with its size; `keys: false` gives the outline alone. */
export function instrumentFixture({ keys = true } = {}) {
  return { width: W, height: H, png: encodePng(W, H, picture(keys)) };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: node tools/artwork/instrument_fixture.mjs OUT.png');
    process.exit(2);
  }
  writeFileSync(out, instrumentFixture().png);
}
