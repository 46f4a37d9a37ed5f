// Import-to-tiles time of a 1 MB multi-track MIDI file in headless Chromium (see run.sh).
import { statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { importToTiles, openImportPage, writeBigSong } from './import_page.mjs';

const rounds = Number(process.argv[2]) || 7;

const file = writeBigSong('tv-midi-import-');
const size = statSync(file).size;
const server = await serveDist();
const browser = await launchBrowser();
const times = [];
const paints = [];
const settled = [];
try {
  for (let r = 0; r < rounds; r += 1) {
    const page = await openImportPage(browser, server);
    await page.evaluate(() => {
      // Full paints of the tiles: clears of the canvas from its corner.
      window.__benchPaints = 0;
      const ctx = document.getElementById('cv').getContext('2d');
      const clear = ctx.clearRect.bind(ctx);
      ctx.clearRect = (x, y, w, h) => {
        if (x === 0 && y === 0 && w > 400) {
          window.__benchPaints += 1;
          window.__benchLastPaint = performance.now();
        }
        return clear(x, y, w, h);
      };
    });
    times.push(await importToTiles(page, file));
    // Whatever the view does after the import (mode switch, zoom fit, relayouts) settles within this time.
    await page.waitForTimeout(2000);
    paints.push(await page.evaluate(() => window.__benchPaints));
    settled.push(await page.evaluate(() => window.__benchLastPaint - window.__benchStart));
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
times.sort((a, b) => a - b);
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(
  `midi_import: file ${(size / 1048576).toFixed(2)} MB, 16 tracks; import to tiles over ${rounds} rounds:` +
    ` median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (goal < 300 ms);` +
    ` last full paint (the tiles at the size they keep) median ${median(settled).toFixed(0)} ms;` +
    ` full paints of the tiles per import: ${paints.join(' ')}; load average ${loadavg()[0].toFixed(1)} at the end`,
);
