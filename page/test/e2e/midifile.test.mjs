import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { outputDir, screenshotPath, useBrowser } from './support/browser.mjs';
import { typeSequence } from './support/hand_entry.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { fileBytes, writeTrackChunk } from '../../src/midifile/smf_write.js';

const REAL_MIDI = '/usr/share/games/openttd/baseset/openmsx';
let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

async function openPage(host = null) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  if (host) await page.addInitScript(fakeBrowserHost, host);
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => {
    window.__statuses = [];
    window.addEventListener('tv:status', (e) => window.__statuses.push(e.detail.message));
    document.getElementById('busyOverlay')?.remove();
  });
  return { page, errors };
}

test(
  'a real MIDI file imported through the Home window becomes tiles at the chosen difficulty',
  { skip: existsSync(REAL_MIDI) ? false : 'no openttd-openmsx' },
  async () => {
    const { page, errors } = await openPage();
    const file = join(
      REAL_MIDI,
      readdirSync(REAL_MIDI)
        .filter((f) => f.endsWith('.mid'))
        .sort()[0],
    );
    await page.evaluate(() => {
      // The viewer header's height at each full paint of the tiles.
      window.__headerAtPaint = [];
      const ctx = document.getElementById('cv').getContext('2d');
      const clear = ctx.clearRect.bind(ctx);
      ctx.clearRect = (x, y, w, h) => {
        if (x === 0 && y === 0 && w > 400) {
          window.__headerAtPaint.push(document.getElementById('viewerHeader').offsetHeight);
        }
        return clear(x, y, w, h);
      };
      window.openHomeMidiImportModal();
    });
    await page.setInputFiles('#midiFile', file);
    await page.waitForFunction(() => window.__statuses.includes('MIDI chargé. Choisis une piste.'));
    const options = await page.$$eval('#homeMidiTrackSelect option', (os) => os.map((o) => o.value));
    assert.ok(options.length > 1, 'the window lists the tracks');
    await page.evaluate(() => document.getElementById('homeMidiDiffNormal').click());
    const pick = await page.evaluate(() => String(window.__qbPickPreferredMidiTrackForPlayer(window.midiData, 'auto')));
    await page.selectOption('#homeMidiTrackSelect', pick);
    await page.evaluate(() => document.getElementById('homeMidiOk').click());
    await page.waitForFunction(() => window.sequenceMode === true && window.lastSeqItems?.length > 0);
    const state = await page.evaluate(() => ({
      speed: document.getElementById('midiSpeed').value,
      track: document.getElementById('midiTrackSelect').value,
      shown: document.getElementById('homeMidiModal').getAttribute('aria-hidden'),
      tiles: window.lastSeqItems.length,
    }));
    assert.deepEqual([state.speed, state.track, state.shown], ['0.75', pick, 'true']);
    // The grade bar comes a tick after the tiles, in the room the header kept for it: the tiles were fitted to the
    // viewer's final height.
    await page.waitForFunction(() => document.getElementById('tvPieceGradeWrap')?.classList.contains('is-shown'));
    const header = await page.evaluate(() => document.getElementById('viewerHeader').offsetHeight);
    const atPaint = await page.evaluate(() => window.__headerAtPaint);
    assert.ok(atPaint.length > 0, 'the tiles were painted');
    assert.deepEqual(
      atPaint,
      atPaint.map(() => header),
      'the header kept its height under the painted tiles',
    );
    await page.screenshot({ path: screenshotPath('midifile-import-tiles') });
    assert.deepEqual(errors, []);
    await page.close();
  },
);

/** A one-track file of 240 running eighth notes: several rows of tiles, short of the band drawing. */
function rowsOfNotes() {
  const events = [];
  for (let i = 0; i < 240; i += 1) {
    const p = 62 + ((i * 5) % 17);
    events.push({ t: i * 240, bytes: [0x90, p, 90] }, { t: i * 240 + 200, bytes: [0x80, p, 0] });
  }
  const file = join(mkdtempSync(join(tmpdir(), 'tv-e2e-')), 'rows.mid');
  writeFileSync(file, fileBytes([writeTrackChunk('Lead', 0, 65, 500000, 480, events, true)], 480));
  return file;
}

/** In the page: the next imported file shows its first track as soon as it is read. */
function showFirstTrackOnImport() {
  window.addEventListener(
    'tv:midi-import-loaded',
    () => {
      document.getElementById('midiTrackSelect').value = '0';
      document.getElementById('midiValidateBtn').click();
    },
    { once: true },
  );
}

test('a file imported from the player bar is laid out once, at the zoom it keeps, whatever the window', async (t) => {
  const file = rowsOfNotes();
  // 1100 x 800: the header wraps once the Learn/Play switch shows, the viewer loses a line.
  for (const [width, height] of [
    [1280, 900],
    [1100, 800],
  ]) {
    await t.test(`${width} x ${height}`, async () => {
      const { page, errors } = await openPage();
      await page.setViewportSize({ width, height });
      await page.evaluate(() => {
        // Each layout publishes its placed tiles; each size of the canvas shows in its attributes.
        const seen = (window.__laidOut = { layouts: [], sizes: [], paints: 0 });
        let placed;
        Object.defineProperty(window, 'lastSeqPlaced', {
          configurable: true,
          get: () => placed,
          set: (value) => {
            placed = value;
            seen.layouts.push(document.getElementById('zoom').value);
          },
        });
        const cv = document.getElementById('cv');
        new MutationObserver(() => {
          const size = `${cv.width} x ${cv.height}`;
          if (seen.sizes.at(-1) !== size) seen.sizes.push(size);
        }).observe(cv, {
          attributes: true,
          attributeFilter: ['width', 'height'],
        });
        const ctx = cv.getContext('2d');
        const clear = ctx.clearRect.bind(ctx);
        ctx.clearRect = (x, y, w, h) => {
          if (x === 0 && y === 0 && w > 400) seen.paints += 1;
          return clear(x, y, w, h);
        };
      });
      await page.evaluate(showFirstTrackOnImport);
      await page.setInputFiles('#midiFile', file);
      // The count-down comes alive the frame after the one that shows the tiles; the fits after the opening have run
      // by then, and the policy asked once more keeps the zoom.
      await page.waitForFunction(() => document.getElementById('tvLaunchCountdown')?.classList.contains('tv-live'));
      const seen = await page.evaluate(() => {
        const zoom = document.getElementById('zoom').value;
        window.__updateZoomPolicy();
        return { ...window.__laidOut, zoom, refit: document.getElementById('zoom').value };
      });
      assert.equal(seen.layouts.length, 1, `one layout (zoom at each: ${seen.layouts.join(', ')})`);
      assert.deepEqual([seen.sizes.length, seen.paints], [1, 1], `sized once (${seen.sizes.join(', ')}), painted once`);
      assert.equal(seen.refit, seen.zoom, 'the zoom fits the viewer it was laid out for');
      assert.equal(seen.layouts[0], seen.zoom);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

/** A one-track file of `count` running eighth notes (600: tall enough for the band drawing). */
function runOfNotes(count) {
  const events = [];
  for (let i = 0; i < count; i += 1) {
    const p = 62 + ((i * 5) % 17);
    events.push({ t: i * 240, bytes: [0x90, p, 90] }, { t: i * 240 + 200, bytes: [0x80, p, 0] });
  }
  const file = join(mkdtempSync(join(tmpdir(), 'tv-e2e-')), `run${count}.mid`);
  writeFileSync(file, fileBytes([writeTrackChunk('Lead', 0, 65, 500000, 480, events, true)], 480));
  return file;
}

test('the fingering view opened after the tiles scrolled with the music shows the chart alone', async (t) => {
  // 240 notes: rows of tiles whose keys pulsed on their own layer; 600: the tiles drawn band by band.
  for (const count of [240, 600]) {
    await t.test(`${count} notes`, async () => {
      const { page, errors } = await openPage();
      await page.evaluate(() => {
        const engine = document.getElementById('midiEngine');
        engine.value = 'builtin';
        engine.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await page.evaluate(showFirstTrackOnImport);
      await page.setInputFiles('#midiFile', runOfNotes(count));
      // The piece plays by itself after its count-down; the keys of the coming tiles pulse on their layer.
      await page.waitForFunction(
        () => document.getElementById('tvSeqDomPulseLayer') && window.midiPreviewState?.ctx?.state === 'running',
      );
      // On to the last quarter of the piece: the viewer follows the highlight down there.
      await page.evaluate(() => {
        const seek = document.getElementById('midiSeek');
        seek.value = String(Number(seek.max) * 0.75);
        seek.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await page.waitForFunction((n) => window.seqFollowActiveIdx > n / 2, count);
      await page.click('#midiPreviewBtn');
      const scrolled = await page.evaluate(() => {
        const box = document.querySelector('.viewerbox');
        box.scrollTop = box.scrollHeight;
        return box.scrollTop;
      });
      assert.ok(scrolled > 0, 'the viewer scrolls over the rows of tiles');
      await page.evaluate(() => window.showCarnettoFromHome());
      const seen = await page.evaluate(async () => {
        const box = document.querySelector('.viewerbox');
        const cv = document.getElementById('cv');
        const at = () => ({ box: box.getBoundingClientRect(), cv: cv.getBoundingClientRect() });
        const first = at();
        // Scrolling the viewer now must neither lose the chart nor draw tiles over it.
        const pixels = cv.toDataURL();
        box.scrollTop = box.scrollHeight;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return {
          boxTop: first.box.top,
          boxBottom: first.box.bottom,
          cvTop: first.cv.top,
          cvHeight: first.cv.height,
          // The chart's own box: the zoom scales its picture, not the room it takes in the viewer.
          chartRange: Math.max(0, cv.offsetHeight - box.clientHeight),
          range: box.scrollHeight - box.clientHeight,
          redrawn: cv.toDataURL() !== pixels,
        };
      });
      assert.ok(
        seen.cvTop >= seen.boxTop - 1 && seen.cvTop + seen.cvHeight / 2 < seen.boxBottom,
        `the chart stands in the viewer: ${JSON.stringify(seen)}`,
      );
      assert.ok(seen.range <= seen.chartRange + 2, `the viewer scrolls over the chart only: ${JSON.stringify(seen)}`);
      assert.equal(seen.redrawn, false, 'scrolling leaves the chart as drawn');
      await page.screenshot({ path: screenshotPath(`midifile-fingering-after-scroll-${count}`) });
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

test('the fingering PDF: 25 notes give two pages of 24 diagrams each at most', async () => {
  const { page, errors } = await openPage();
  const notes = ['C4', 'D4', 'E4', 'F4', 'G4', 'A4', 'B4', 'C5'];
  await typeSequence(page, Array.from({ length: 25 }, (_, i) => notes[i % notes.length]).join(' '));
  await page.evaluate(() => document.getElementById('exportPdfBtn').click());
  await page.waitForFunction(() => window.__tvLastPdfExport?.bytes?.length > 0);
  const out = await page.evaluate(() => {
    const { name, pages, bytes } = window.__tvLastPdfExport;
    let bin = '';
    for (const b of bytes) bin += String.fromCharCode(b);
    return { name, pages, b64: btoa(bin) };
  });
  assert.equal(out.name, 'no_midi_file_unknown_tr_sax.pdf', 'the title is the viewer header label "No MIDI file"');
  const pdfPath = join(outputDir, 'midifile-sequence.pdf');
  writeFileSync(pdfPath, Buffer.from(out.b64, 'base64'));
  const info = execFileSync('pdfinfo', [pdfPath], { encoding: 'utf8' });
  assert.match(info, /^Pages:\s+2$/m);
  execFileSync('pdftoppm', [
    '-png',
    '-r',
    '50',
    '-f',
    '1',
    '-l',
    '1',
    '-singlefile',
    pdfPath,
    join(outputDir, 'midifile-sequence-page1'),
  ]);
  assert.ok(existsSync(join(outputDir, 'midifile-sequence-page1.png')));
  assert.equal(out.pages, 2);
  assert.deepEqual(errors, []);
  await page.close();
});

test('under the desktop host the fingering PDF is written through the save dialog, not downloaded', async () => {
  const { page, errors } = await openPage({ saveAnswer: '/exports/tune.pdf' });
  await typeSequence(page, 'C4 D4 E4');
  await page.evaluate(() => document.getElementById('exportPdfBtn').click());
  // Whichever comes first: the file written through the host, or a download of the web view.
  const saved = await Promise.race([
    page.waitForFunction(() => window.__fakeHostFiles()['/exports/tune.pdf']?.length > 0).then(() => 'host'),
    page.waitForEvent('download').then((d) => `download ${d.suggestedFilename()}`),
  ]);
  assert.equal(saved, 'host');
  const head = await page.evaluate(() =>
    String.fromCharCode(...window.__fakeHostFiles()['/exports/tune.pdf'].slice(0, 5)),
  );
  assert.equal(head, '%PDF-');
  assert.deepEqual(errors, []);
  await page.close();
});
