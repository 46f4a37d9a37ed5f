// Import-to-tiles time of a 1 MB multi-track MIDI file in headless Chromium (see run.sh).
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, serveDist } from '../../page/test/e2e/support/browser.mjs';
import { fileBytes, writeTrackChunk } from '../../page/src/midifile/smf_write.js';

const rounds = Number(process.argv[2]) || 7;

/** 16 tracks of running eighth notes with chords, until the file passes 1 MB. */
function bigSong() {
  const names = ['Lead', 'Piano', 'Bass', 'Strings', 'Pad', 'Guitar', 'Brass', 'Choir', 'Organ', 'Flute', 'Clav', 'Synth', 'Harp', 'Cello', 'Bells', 'Drums'];
  const chunks = names.map((name, k) => {
    const ch = k === 15 ? 9 : k % 9;
    const events = [{ t: 0, order: -2, bytes: [0xc0 + ch, (k * 7) % 128] }];
    for (let i = 0; i < 4700; i += 1) {
      const t = i * 240;
      const notes = k % 3 === 1 ? [48, 52, 55].map((p) => p + (i % 12)) : [50 + ((i * 5 + k) % 30)];
      for (const p of notes) {
        events.push({ t, order: 1, bytes: [0x90 + ch, p, 90] }, { t: t + 200, order: 0, bytes: [0x80 + ch, p, 0] });
      }
    }
    events.sort((a, b) => a.t - b.t || a.order - b.order);
    return writeTrackChunk(name, null, null, 500000, 480, events, k === 0);
  });
  return fileBytes(chunks, 480);
}

const bytes = bigSong();
const file = join(mkdtempSync(join(tmpdir(), 'tv-midi-import-')), 'big.mid');
writeFileSync(file, bytes);
const server = await serveDist();
const browser = await launchBrowser();
const times = [];
try {
  for (let r = 0; r < rounds; r += 1) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.goto(server.url);
    await page.waitForFunction(() => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.());
    await page.evaluate(() => {
      document.getElementById('busyOverlay')?.remove();
      window.addEventListener('tv:midi-import-loaded', () => {
        const sel = document.getElementById('midiTrackSelect');
        sel.value = '0';
        sel.dispatchEvent(new Event('change', { bubbles: true }));
        document.getElementById('midiValidateBtn').click();
        window.__benchDone = performance.now();
      }, { once: true });
      document.getElementById('midiFile').addEventListener('change', () => { window.__benchStart = performance.now(); }, { capture: true, once: true });
    });
    await page.setInputFiles('#midiFile', file);
    await page.waitForFunction(() => window.__benchDone && window.lastSeqItems?.length > 0, null, { timeout: 60000 });
    times.push(await page.evaluate(() => window.__benchDone - window.__benchStart));
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
times.sort((a, b) => a - b);
console.log(`midi_import: file ${(bytes.length / 1048576).toFixed(2)} MB, 16 tracks; import to tiles over ${rounds} rounds:` +
  ` median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms (goal < 300 ms)`);
