// Draws the loader film: the logo (a crescent moon holding an eighth note) traced stroke by stroke over 40
// frames of 257 x 256, side by side in one 10280 x 256 PNG.
//   node tools/loader_film/make_film.mjs [OUTPUT.png]
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { encodePng } from '../artwork/png.mjs';

export const FRAME_W = 257;
export const FRAME_H = 256;
export const FRAMES = 40;
const STEP = 0.4; // pixels between stamps along a stroke

const here = dirname(fileURLToPath(import.meta.url));
const defaultOutput = join(here, '..', '..', 'page', 'styles', 'film', 'tovalune_loader_sprite_40-CqZoTq3f.png');

const arc = (cx, cy, r, from, to) => (u) => {
  const a = ((from + (to - from) * u) * Math.PI) / 180;
  return [cx + r * Math.cos(a), cy + r * Math.sin(a)];
};
const line = (x0, y0, x1, y1) => (u) => [x0 + (x1 - x0) * u, y0 + (y1 - y0) * u];
const quad = (p0, p1, p2) => (u) => [0, 1].map((i) => (1 - u) ** 2 * p0[i] + 2 * (1 - u) * u * p1[i] + u ** 2 * p2[i]);
const spiral = (cx, cy, rx, ry, turns) => (u) => {
  const a = u * turns * 2 * Math.PI;
  return [cx + rx * u * Math.cos(a) - 2 * u * Math.sin(a), cy + ry * u * Math.sin(a)];
};

// Strokes in drawing order: [curve, width at position u].
const STROKES = [
  [arc(122, 130, 86, 38, 322), (u) => 3 + 15 * Math.sin(Math.PI * u)], // the crescent, thick in the middle
  [spiral(150, 166, 15, 11, 3.2), () => 5], // the note head, filled by a spiral
  [line(163, 164, 163, 72), () => 5], // the stem
  [quad([163, 72], [192, 86], [194, 118]), (u) => 5 - 2 * u], // the flag
];

function samplesOf([curve, width]) {
  let length = 0;
  let prev = curve(0);
  for (let i = 1; i <= 400; i += 1) {
    const p = curve(i / 400);
    length += Math.hypot(p[0] - prev[0], p[1] - prev[1]);
    prev = p;
  }
  const n = Math.ceil(length / STEP);
  return Array.from({ length: n + 1 }, (_, i) => [...curve(i / n), width(i / n) / 2]);
}

// Cool blue at the top left to warm gold at the bottom right.
function colourAt(x, y) {
  const t = Math.min(1, Math.max(0, (x + y) / (FRAME_W + FRAME_H)));
  return [0x5a + (0xff - 0x5a) * t, 0xc8 + (0xcf - 0xc8) * t, 0xfa + (0x5c - 0xfa) * t];
}

function stamp(core, glow, [x, y, r]) {
  const reach = r + 10;
  for (let py = Math.max(0, Math.floor(y - reach)); py <= Math.min(FRAME_H - 1, Math.ceil(y + reach)); py += 1) {
    for (let px = Math.max(0, Math.floor(x - reach)); px <= Math.min(FRAME_W - 1, Math.ceil(x + reach)); px += 1) {
      const d = Math.hypot(px + 0.5 - x, py + 0.5 - y);
      const i = py * FRAME_W + px;
      core[i] = Math.max(core[i], Math.min(1, Math.max(0, r + 0.5 - d)));
      glow[i] = Math.max(glow[i], Math.max(0, 1 - Math.max(0, d - r) / 10) ** 2);
    }
  }
}

function paintFrame(sheet, frame, core, glow) {
  for (let y = 0; y < FRAME_H; y += 1) {
    for (let x = 0; x < FRAME_W; x += 1) {
      const i = y * FRAME_W + x;
      const a = core[i] + (1 - core[i]) * glow[i] * 0.32;
      if (a <= 0) continue;
      const [r, g, b] = colourAt(x, y);
      const o = (y * FRAME_W * FRAMES + frame * FRAME_W + x) * 4;
      sheet.set(
        [r, g, b].map((c) => Math.round(c)),
        o,
      );
      sheet[o + 3] = Math.round(a * 255);
    }
  }
}

export function drawFilm() {
  const samples = STROKES.flatMap(samplesOf);
  const core = new Float32Array(FRAME_W * FRAME_H);
  const glow = new Float32Array(FRAME_W * FRAME_H);
  const sheet = new Uint8Array(FRAME_W * FRAMES * FRAME_H * 4);
  let done = 0;
  for (let frame = 0; frame < FRAMES; frame += 1) {
    const upTo = Math.round((samples.length * (frame + 1)) / FRAMES);
    for (; done < upTo; done += 1) stamp(core, glow, samples[done]);
    paintFrame(sheet, frame, core, glow);
  }
  return encodePng(FRAME_W * FRAMES, FRAME_H, sheet);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const output = process.argv[2] ?? defaultOutput;
  writeFileSync(output, drawFilm());
  console.log(`loader film written: ${output}`);
}
