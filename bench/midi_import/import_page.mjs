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
