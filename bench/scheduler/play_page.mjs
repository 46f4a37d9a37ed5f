// The page set up for the scheduler's figures: the chosen engine, a piece of notes typed into the sequence box and,
// for a frame figure, Play started in Learn or Play mode. Shared by run.mjs and profile.mjs.
import { existsSync } from 'node:fs';
import { typeSequence, typeSequenceWithoutSource } from '../../page/test/e2e/support/hand_entry.mjs';

export const SOUNDFONT = ['build/assets/soundfonts/FluidR3_GM.sf2', '/usr/share/sounds/sf2/FluidR3_GM.sf2'].find(
  existsSync,
);
export const ENGINE = SOUNDFONT ? 'soundfont' : 'builtin';
export const serveOptions = () => (SOUNDFONT ? { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': SOUNDFONT } } : {});

const NOTES = ['C4', 'D4', 'E4', 'F4', 'G4', 'A4', 'B4', 'C5'];

/** The page with the chosen engine: "builtin" (voices made of audio nodes) or "soundfont" (the synthesizer). */
export async function openPage(browser, server, engine = 'builtin') {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.previewTrack === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate((name) => {
    document.getElementById('busyOverlay')?.remove();
    const select = document.getElementById('midiEngine');
    select.value = name;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  }, engine);
  if (engine === 'soundfont') {
    await page.waitForFunction(() => window.__sfLoadedOnce === true, null, { timeout: 60000 });
  }
  return page;
}

/** Types `count` notes into hand entry and shows them as a player does ("Show sequence"). */
export async function typePiece(page, count) {
  await typeSequence(page, Array.from({ length: count }, (_, i) => NOTES[i % NOTES.length]).join(' '));
}

/** Types `count` notes into hand entry and shows them with the viewer's header (its Learn/Play switch). */
export async function showPiece(page, count) {
  await typeSequenceWithoutSource(page, Array.from({ length: count }, (_, i) => NOTES[i % NOTES.length]).join(' '));
}

/** A 2,000-note piece at 300 BPM playing in `mode` ("learn" or "play") at `zoom` % (the opening's when absent). */
export async function playingPage(browser, server, mode, zoom) {
  const page = await openPage(browser, server, ENGINE);
  await page.evaluate(() => window.setAppTempoBpm(300, 'user'));
  await showPiece(page, 2000);
  if (mode === 'play') {
    await page.click('#seqChainModeSwitch');
    await page.waitForFunction(() => window.__tvSnapWindowActive === true);
  }
  // The zoom policy settles the opening's zoom a frame or two after the view changes.
  await page.waitForTimeout(300);
  if (zoom) {
    await page.evaluate((z) => {
      document.getElementById('zoom').value = String(z);
    }, zoom);
  }
  await page.click('#midiPreviewBtn');
  await page.waitForTimeout(500);
  return page;
}
