// Import-to-tiles time of a 1 MB multi-track MIDI file in headless Chromium (see run.sh), with its floor: a blank page
// of the same browser reading the same file and drawing a frame, in the same rounds. TV_DIST serves another
// build of the page; TV_DIST_B a second one, whose rounds alternate with the first's in the same browser, so that
// two builds are compared under the same load (e.g. TV_DIST_B=/tmp/old/page/dist).
import { statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { importToTiles, openImportPage, readToFrame, writeBigSong } from './import_page.mjs';

const rounds = Number(process.argv[2]) || 7;

const file = writeBigSong('tv-midi-import-');
const size = statSync(file).size;
const builds = [{ name: 'this build', dist: process.env.TV_DIST || undefined }];
if (process.env.TV_DIST_B) builds.push({ name: process.env.TV_DIST_B, dist: process.env.TV_DIST_B });
for (const b of builds) {
  Object.assign(b, { server: await serveDist(b.dist), times: [], paints: [], settled: [], paintMs: [] });
}
const browser = await launchBrowser();
const loads = [];
const floor = [];
try {
  for (let r = 0; r < rounds; r += 1) {
    for (const b of r % 2 ? builds.slice().reverse() : builds) {
      const page = await openImportPage(browser, b.server);
      await page.evaluate(() => {
        // Full paints of the tiles: clears of the canvas from its corner.
        window.__benchPaints = 0;
        const ctx = document.getElementById('cv').getContext('2d');
        const clear = ctx.clearRect.bind(ctx);
        ctx.clearRect = (x, y, w, h) => {
          if (x === 0 && y === 0 && w > 400) {
            window.__benchPaints += 1;
            const at = performance.now();
            window.__benchLastPaint = at;
            // The paint's own script: from its clear to the end of the callback that paints.
            queueMicrotask(() => (window.__benchPaintMs = performance.now() - at));
          }
          return clear(x, y, w, h);
        };
      });
      b.times.push(await importToTiles(page, file));
      // Whatever the view does after the import (mode switch, zoom fit, relayouts) settles within this time.
      await page.waitForTimeout(2000);
      const seen = await page.evaluate(() => [
        window.__benchPaints,
        window.__benchLastPaint - window.__benchStart,
        window.__benchPaintMs,
      ]);
      b.paints.push(seen[0]);
      b.settled.push(seen[1]);
      b.paintMs.push(seen[2]);
      await page.close();
    }
    floor.push(await readToFrame(browser, file));
    loads.push(loadavg()[0].toFixed(1));
  }
} finally {
  await browser.close();
  for (const b of builds) await b.server.close();
}
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
for (const b of builds) {
  const times = b.times.slice().sort((x, y) => x - y);
  console.log(
    `midi_import (${b.name}): file ${(size / 1048576).toFixed(2)} MB, 16 tracks; import to tiles over ${rounds} rounds:` +
      ` median ${median(times).toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (goal < 300 ms);` +
      ` last full paint (the tiles at the size they keep) median ${median(b.settled).toFixed(0)} ms,` +
      ` its script median ${median(b.paintMs).toFixed(1)} ms;` +
      ` full paints of the tiles per import: ${b.paints.join(' ')}`,
  );
}
const floorMs = median(floor);
console.log(
  `floor (a blank page reads the same file and draws a frame, same browser, same rounds): median ${floorMs.toFixed(0)} ms;` +
    ` ratio ${builds.map((b) => `${b.name} ${(median(b.times) / floorMs).toFixed(2)}`).join(', ')}`,
);
console.log(`load average after each round: ${loads.join(' ')}`);
