// Draws the built-in fingering chart: the saxophone outline, the 24 key masks and the page's region table.
//   node tools/artwork/fingering_chart.mjs          write page/html_embedded_images/ and the region table
//   node tools/artwork/fingering_chart.mjs --check  fail when the committed files differ from what it draws
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { drawKeyMask } from './keys.mjs';
import { encodePng } from './png.mjs';
import { CHART_H, CHART_W, KEY_REGIONS, OUTLINE_FILE, maskFileName } from './regions.mjs';
import { drawSaxophone } from './saxophone.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const IMAGE_DIR = join(repo, 'page', 'html_embedded_images');
export const TABLE_FILE = join(repo, 'page', 'src', 'fingering', 'builtin_chart.js');

function maskRgba({ w, h, mask }) {
  const rgba = new Uint8Array(w * h * 4);
  mask.forEach((on, i) => {
    if (on) rgba[i * 4 + 3] = 255;
  });
  return rgba;
}

function tableSource(keys) {
  const rows = KEY_REGIONS.map((r, i) => {
    const [cx, cy] = keys[i].centroid;
    return (
      `  { idx: ${r.idx}, bbox: [${r.bbox.join(', ')}], centroid: [${cx}, ${cy}], area: ${keys[i].area}, ` +
      `maskDataUrl: 'html_embedded_images/${maskFileName(r.idx)}' },`
    );
  });
  return [
    '// The built-in saxophone chart. Written by tools/artwork/fingering_chart.mjs from the masks it draws: do not edit.',
    'export const BUILTIN_CHART = Object.freeze({',
    `  background: 'html_embedded_images/${OUTLINE_FILE}',`,
    `  W: ${CHART_W},`,
    `  H: ${CHART_H},`,
    '  regions: Object.freeze([',
    ...rows.map((row) => `  ${row}`),
    '  ].map(Object.freeze)),',
    '});',
    '',
  ].join('\n');
}

/** Everything the chart is made of: { images: Map(file name -> PNG bytes), table: JS source }. */
export function drawChartArtwork() {
  const keys = KEY_REGIONS.map(drawKeyMask);
  const images = new Map();
  const outline = drawSaxophone(KEY_REGIONS, keys);
  images.set(OUTLINE_FILE, encodePng(outline.width, outline.height, outline.rgba));
  KEY_REGIONS.forEach((r, i) => images.set(maskFileName(r.idx), encodePng(keys[i].w, keys[i].h, maskRgba(keys[i]))));
  return { images, table: tableSource(keys) };
}

function differs(path, bytes) {
  try {
    return !readFileSync(path).equals(Buffer.from(bytes));
  } catch {
    return true;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { images, table } = drawChartArtwork();
  const outputs = [...[...images].map(([name, bytes]) => [join(IMAGE_DIR, name), bytes]), [TABLE_FILE, table]];
  if (process.argv.includes('--check')) {
    const stale = outputs.filter(([path, bytes]) => differs(path, bytes)).map(([path]) => path);
    if (stale.length) {
      console.error(`out of date, run node tools/artwork/fingering_chart.mjs:\n  ${stale.join('\n  ')}`);
      process.exit(1);
    }
  } else {
    for (const [path, bytes] of outputs) writeFileSync(path, bytes);
    console.log(`wrote ${outputs.length} files`);
  }
}
