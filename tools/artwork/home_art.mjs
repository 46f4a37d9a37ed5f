// Draws the Home artwork: the wordmark for the dark and the light theme (SVG), the six Quick start tile pictures
// (PNG), the sixteen background pictures of the Quick start card (WebP, 1536 x 1024, two families of eight) and the
// still previews and animated guides of the help page (PNG, GIF). Shapes are written as SVG here; headless Chromium turns them into pixels.
//   node tools/artwork/home_art.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { encodeGif } from './gif.mjs';
import { backgroundSvg, guidePreviewSvg, tileSvg, wordmarkSvg, TILE_ICONS, GUIDE_STILLS } from './home_shapes.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const images = join(root, 'page', 'html_embedded_images');
const helpDir = join(root, 'resources', 'assets', 'help_tips_assets');

async function rasterise(page, svg, width, height, type, quality) {
  const url = await page.evaluate(
    async (job) => {
      const img = new Image();
      img.src = `data:image/svg+xml;base64,${btoa(unescape(encodeURIComponent(job.svg)))}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = job.width;
      canvas.height = job.height;
      canvas.getContext('2d').drawImage(img, 0, 0, job.width, job.height);
      return canvas.toDataURL(job.type, job.quality);
    },
    { svg, width, height, type, quality },
  );
  return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
}

/** The RGBA pixels of an SVG drawn at width x height. */
async function pixels(page, svg, width, height) {
  const b64 = await page.evaluate(
    async (job) => {
      const img = new Image();
      img.src = `data:image/svg+xml;base64,${btoa(unescape(encodeURIComponent(job.svg)))}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = job.width;
      canvas.height = job.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0, job.width, job.height);
      const data = ctx.getImageData(0, 0, job.width, job.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return btoa(text);
    },
    { svg, width, height },
  );
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const page = await browser.newPage();
  await page.setContent('<!doctype html><body></body>');
  mkdirSync(images, { recursive: true });
  mkdirSync(helpDir, { recursive: true });
  for (const theme of ['dark', 'light']) writeFileSync(join(images, `home_wordmark_${theme}.svg`), wordmarkSvg(theme));
  for (const [i, icon] of TILE_ICONS.entries()) {
    writeFileSync(
      join(images, `html_img_${String(i).padStart(3, '0')}.png`),
      await rasterise(page, tileSvg(icon), 192, 192, 'image/png'),
    );
  }
  for (let n = 1; n <= 16; n += 1) {
    const bytes = await rasterise(page, backgroundSvg(n), 1536, 1024, 'image/webp', 0.72);
    if (bytes.subarray(8, 12).toString('latin1') !== 'WEBP') throw new Error('this Chromium cannot write WebP');
    writeFileSync(join(images, `html_img_${String(n + 32).padStart(3, '0')}.webp`), bytes);
  }
  for (const still of GUIDE_STILLS) {
    writeFileSync(join(helpDir, still.file), await rasterise(page, guidePreviewSvg(still), 640, 360, 'image/png'));
    const frames = [];
    for (let step = 0; step < 8; step += 1) frames.push(await pixels(page, guidePreviewSvg(still, step), 480, 270));
    writeFileSync(join(helpDir, still.animation), encodeGif(480, 270, frames, 45));
  }
} finally {
  await browser.close();
}
