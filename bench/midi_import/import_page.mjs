// What both import benchmarks share: the 1 MB file on disk and a page ready to import it.
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { bigSong } from './big_song.mjs';

/** Writes the benchmark's song into a fresh temporary folder and returns the file's path. */
export function writeBigSong(prefix) {
  const file = join(mkdtempSync(join(tmpdir(), prefix)), 'big.mid');
  writeFileSync(file, bigSong());
  return file;
}

/** A new page of the served program, its import ready and its busy overlay gone. */
export async function openImportPage(browser, server) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  return page;
}

/**
 * Imports `file` as a user does (choose it, keep the first track, Validate) and answers the time from the choice to
 * the first frame drawn after the tiles. With `profile`, a console profile of that name covers the same span.
 */
export async function importToTiles(page, file, profile = null) {
  await page.evaluate((name) => {
    window.addEventListener(
      'tv:midi-import-loaded',
      () => {
        const sel = document.getElementById('midiTrackSelect');
        sel.value = '0';
        sel.dispatchEvent(new Event('change', { bubbles: true }));
        document.getElementById('midiValidateBtn').click();
        // The tiles are on screen once the next frame has been drawn.
        requestAnimationFrame(() =>
          setTimeout(() => {
            window.__benchDone = performance.now();
            performance.mark('tv-done');
            if (name) console.profileEnd(name);
          }),
        );
      },
      { once: true },
    );
    document.getElementById('midiFile').addEventListener(
      'change',
      () => {
        window.__benchStart = performance.now();
        performance.mark('tv-start');
        if (name) console.profile(name);
      },
      { capture: true, once: true },
    );
  }, profile);
  await page.setInputFiles('#midiFile', file);
  await page.waitForFunction(() => window.__benchDone && window.lastSeqItems?.length > 0, null, { timeout: 60000 });
  return page.evaluate(() => window.__benchDone - window.__benchStart);
}

/**
 * The floor of an import in the same browser, independent of the program: a blank page with a file input, from the
 * input's change to the file's bytes read and the next frame drawn.
 */
export async function readToFrame(browser, file) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.setContent('<input type="file" id="f">');
  await page.evaluate(() => {
    const input = document.getElementById('f');
    input.addEventListener('change', async () => {
      const start = performance.now();
      const bytes = new Uint8Array(await input.files[0].arrayBuffer());
      window.__floorSum = bytes[0] + bytes.at(-1);
      requestAnimationFrame(() => setTimeout(() => (window.__floorMs = performance.now() - start)));
    });
  });
  await page.setInputFiles('#f', file);
  await page.waitForFunction(() => window.__floorMs > 0);
  const ms = await page.evaluate(() => window.__floorMs);
  await page.close();
  return ms;
}
