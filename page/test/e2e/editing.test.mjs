import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { clickTile, tileCentre } from './support/tiles.mjs';
import { typeSequence } from './support/hand_entry.mjs';
import { fileBytes, writeTrackChunk } from '../../src/midifile/smf_write.js';

let server;
let browser;
// A Play that a test starts (a restart from the mixer, a count-down) asks for the SoundFont: served, so that no
// "SoundFont unavailable" alert can come over the dialog a test waits for.
useBrowser(
  (s, b) => {
    server = s;
    browser = b;
  },
  { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': '/usr/share/sounds/sf2/TimGM6mb.sf2' } },
);

/** Presses a note of the grid and drags it to a client point. */
async function dragNote(page, key, [x, y]) {
  const btn = page.locator(`#notesBox .note-item[data-note="${key}"]`);
  await btn.scrollIntoViewIfNeeded();
  const b = await btn.boundingBox();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  await page.mouse.down();
  await page.mouse.move(x, y, { steps: 8 });
  await page.mouse.up();
}

const tiles = (page) => page.evaluate(() => window.lastSeqItems.map((i) => [i.note, i.startTicks, i.durTicks]));

test('a piece built by hand on the grid and the tiles, edited, plays as its tiles show', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.previewTrack === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => {
    document.getElementById('busyOverlay')?.remove();
    for (const [id, value] of [
      ['midiEngine', 'builtin'],
      ['midiTone', 'soft'],
    ]) {
      const el = document.getElementById(id);
      el.value = value;
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }
    // Every oscillator the engine starts: its frequency and start time on the audio clock.
    window.__started = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function started(when, ...rest) {
      window.__started.push({ freq: this.frequency.value, when });
      return start.call(this, when, ...rest);
    };
  });
  await page.click('#homeOpenCarnettoBtn2');
  await page.waitForFunction(() => window.sequenceMode === true && window.__tvIsVezezoDoriContext());

  // Six notes: the first dropped on the empty view, each next one on the last tile.
  const view = await page.locator('#viewerBox').boundingBox();
  await dragNote(page, 'C4', [view.x + view.width / 2, view.y + 100]);
  await page.waitForFunction(() => window.lastSeqItems?.length === 1);
  for (const [i, key] of ['D4', 'E4', 'F4', 'G4', 'A4'].entries()) {
    await dragNote(page, key, await tileCentre(page, i));
    await page.waitForFunction((n) => window.lastSeqItems.length === n, i + 2);
  }
  assert.deepEqual(await tiles(page), [
    ['C4', 0, 216],
    ['D4', 216, 216],
    ['E4', 432, 216],
    ['F4', 648, 216],
    ['G4', 864, 216],
    ['A4', 1080, 216],
  ]);

  // The third tile twice as long: the later tiles move.
  const [mx, my] = await tileCentre(page, 2);
  await page.mouse.click(mx, my, { button: 'right' });
  await page.waitForFunction(() => document.getElementById('seqCtxMenu').getAttribute('aria-hidden') === 'false');
  const ms = Number(await page.inputValue('#seqDurMs'));
  await page.fill('#seqDurMs', String(ms * 2));
  await page.press('#seqDurMs', 'Enter');
  await page.keyboard.press('Escape');
  assert.deepEqual((await tiles(page)).slice(2, 4), [
    ['E4', 432, 432],
    ['F4', 864, 216],
  ]);
  await page.screenshot({ path: screenshotPath('editing-menu') });

  // Delete the last tile, undo, then copy the first tile and paste it after the fourth.
  await clickTile(page, 5);
  await page.keyboard.press('Delete');
  await page.waitForFunction(() => window.lastSeqItems.length === 5);
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.lastSeqItems.length === 6);
  await clickTile(page, 0);
  await page.keyboard.press('Control+c');
  await clickTile(page, 3);
  await page.keyboard.press('Control+v');
  await page.waitForFunction(() => window.lastSeqItems.length === 7);
  const shown = await tiles(page);
  assert.deepEqual(shown, [
    ['C4', 0, 216],
    ['D4', 216, 216],
    ['E4', 432, 432],
    ['F4', 864, 216],
    ['C4', 1080, 216],
    ['G4', 1296, 216],
    ['A4', 1512, 216],
  ]);
  await page.screenshot({ path: screenshotPath('editing-built') });

  // Played from the start (the clicks on tiles moved the playhead): one lead note per tile, at its onset and pitch.
  await page.click('#midiRestartBtn');
  await page.evaluate(() => {
    window.__started.length = 0;
  });
  await page.click('#midiPreviewBtn');
  await page.waitForFunction(
    () =>
      document.getElementById('midiPreviewBtn').textContent === '▶' &&
      window.__started.length > 0 &&
      !window.midiPreviewState.ctx,
  );
  const played = await page.evaluate(() => {
    const lead = window.__started.filter((s) => s.freq > 60);
    const expected = window.lastSeqItems.map((i) => ({
      freq: 440 * 2 ** ((window.noteNameToMidi(i.note) + window.__instrumentTransposeSemis - 69) / 12),
      sec: window.midiTicksToSeconds(i.startTicks),
    }));
    return { lead: lead.map((s) => ({ freq: s.freq, at: s.when - lead[0].when })), expected };
  });
  assert.equal(played.lead.length, shown.length);
  played.lead.forEach((s, i) => {
    assert.ok(
      Math.abs(s.freq - played.expected[i].freq) < 0.5,
      `note ${i}: ${s.freq} Hz, tile ${played.expected[i].freq} Hz`,
    );
    assert.ok(
      Math.abs(s.at - played.expected[i].sec) < 0.002,
      `note ${i} at ${s.at} s, tile at ${played.expected[i].sec} s`,
    );
  });
  assert.deepEqual(errors, []);
  await page.close();
});

test("the tile menu's danger button stays readable on the menu", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  const contrast = await page.evaluate(() => {
    const rgba = (text) => text.match(/[\d.]+/g).map(Number);
    const over = ([r, g, b, a = 1], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a)];
    const lum = (rgb) =>
      rgb
        .map((c) => c / 255)
        .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
        .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
    const menu = document.getElementById('seqCtxMenu');
    menu.setAttribute('aria-hidden', 'false');
    const button = getComputedStyle(document.getElementById('seqDelete'));
    const face = over(rgba(button.backgroundColor), over(rgba(getComputedStyle(menu).backgroundColor), [0, 0, 0]));
    const [a, b] = [lum(rgba(button.color)), lum(face)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  });
  assert.ok(contrast >= 4.5, `Delete note's text on its face: contrast ${contrast.toFixed(2)}`);
  await page.close();
});

test('the tile menu is 260 to 320 px wide, border included, in both its forms', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url);
  await page.waitForFunction(() => window.__tvFingering?.imagesSettled?.());
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  await typeSequence(page, 'C4 D4 E4 F4');
  const widthAfterRightClick = async (idx) => {
    await clickTile(page, idx, { button: 'right' });
    await page.waitForFunction(() => document.getElementById('seqCtxMenu').getAttribute('aria-hidden') === 'false');
    const width = await page.evaluate(() => document.getElementById('seqCtxMenu').getBoundingClientRect().width);
    await page.keyboard.press('Escape');
    return width;
  };
  const single = await widthAfterRightClick(1);
  await page.keyboard.press('Control+a');
  const selection = await widthAfterRightClick(1);
  for (const [form, width] of Object.entries({ single, selection })) {
    assert.ok(width >= 260 && width <= 320, `${form} form: ${width} px`);
  }
  await page.close();
});

/** A file of one track per entry of `tracks` ({ name: quarter-note pitches }), each on its own channel. */
function songFile(tracks) {
  const chunks = Object.entries(tracks).map(([name, pitches], ch) => {
    const events = pitches.flatMap((p, i) => [
      { t: i * 480, bytes: [0x90 + ch, p, 90] },
      { t: i * 480 + 400, bytes: [0x80 + ch, p, 0] },
    ]);
    return writeTrackChunk(name, ch, 65, 500000, 480, events, ch === 0);
  });
  const file = join(mkdtempSync(join(tmpdir(), 'tv-e2e-')), 'tune.mid');
  writeFileSync(file, fileBytes(chunks, 480));
  return file;
}
const tuneFile = (pitches) => songFile({ Lead: pitches });

/** A fresh page with `file` imported and its track `idx` shown as tiles. */
async function importedPage(file, idx, tileCount) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.loadMidiFromInput === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate((track) => {
    document.getElementById('busyOverlay')?.remove();
    window.addEventListener(
      'tv:midi-import-loaded',
      () => {
        document.getElementById('midiTrackSelect').value = track;
        document.getElementById('midiValidateBtn').click();
      },
      { once: true },
    );
  }, String(idx));
  await page.setInputFiles('#midiFile', file);
  await page.waitForFunction((n) => window.sequenceMode === true && window.lastSeqItems?.length === n, tileCount);
  return { page, errors };
}

test('a transposition that drops tile edits leaves nothing for Ctrl+Z to bring back', async () => {
  const { page, errors } = await importedPage(tuneFile([60, 62, 64, 65]), 0, 4);
  const notes = () => page.evaluate(() => window.lastSeqItems.map((i) => i.note));
  await clickTile(page, 2);
  await page.keyboard.press('Delete');
  await page.waitForFunction(() => window.lastSeqItems.length === 3);
  await page.selectOption('#midiOctShift', '1');
  await page.waitForFunction(() => document.getElementById('confirmOk')?.offsetParent);
  await page.click('#confirmOk');
  await page.waitForFunction(() => window.lastSeqItems?.[0]?.note === 'C5');
  assert.deepEqual(await notes(), ['C5', 'D5', 'E5', 'F5']);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await notes(), ['C5', 'D5', 'E5', 'F5'], 'no edit of the old octave comes back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Ctrl+Z after a switch to another track in the mixer shows the first track again and undoes its edit there', async () => {
  const { page, errors } = await importedPage(songFile({ Lead: [60, 62, 64, 65], Bass: [48, 50, 52] }), 0, 4);
  await clickTile(page, 2);
  await page.keyboard.press('Delete');
  await page.waitForFunction(() => window.lastSeqItems.length === 3);
  await page.evaluate(() => window.__midiMixerShow());
  await page.selectOption('#midiMixerViewerSelect', '1');
  await page.waitForFunction(() => window.lastTrackIdx === 1 && window.lastSeqItems?.[0]?.note === 'C3');
  const shown = () =>
    page.evaluate(() => ({
      track: window.lastTrackIdx,
      list: document.getElementById('midiTrackSelect').value,
      tiles: window.lastSeqItems.map((i) => i.note),
      lead: (window.midiEditsByTrack.get(0)?.detailed ?? []).map((i) => i.note),
      bass: (window.midiEditsByTrack.get(1)?.detailed ?? []).map((i) => i.note),
    }));
  const before = await shown();
  assert.deepEqual(before.lead, ['C4', 'D4', 'F4']);
  await page.click('#midiMixerCloseBtn');
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.lastTrackIdx === 0);
  assert.deepEqual(await shown(), {
    track: 0,
    list: '0',
    tiles: ['C4', 'D4', 'E4', 'F4'],
    lead: ['C4', 'D4', 'E4', 'F4'],
    bass: before.bass,
  });
  assert.deepEqual(errors, []);
  await page.close();
});
