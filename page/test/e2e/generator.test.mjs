// The generator in the shipped page: a typed prompt, Generate, the song as tiles that play, in the recents; the
// "Again!" button back to the dialog and the same song generated again with no second recents entry.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, screenshotPath, serveDist } from './support/browser.mjs';
import { typeSequence } from './support/hand_entry.mjs';
import { clickTile } from './support/tiles.mjs';

const RECENTS_KEY = 'tv_menu_recents_midi_v2_clean';
// A small General MIDI SoundFont from Debian stands in for the 148 MB one: the song plays through the real engine.
const SOUNDFONT = '/usr/share/sounds/sf2/TimGM6mb.sf2';
let server;
let browser;
before(async () => {
  server = await serveDist(undefined, { mounts: { '/assets/soundfonts/FluidR3_GM.sf2': SOUNDFONT } });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  // The manual seed row is a saved setting: shown, so that the test can ask for the same song twice.
  await page.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('tv_ai_manual_seed', '1');
      sessionStorage.setItem('seeded', '1');
    }
  });
  await page.goto(server.url);
  await page.waitForFunction(
    () => typeof window.tvOpenAiBacking === 'function' && window.__tvFingering?.imagesSettled?.(),
  );
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  return { page, errors };
}

const recents = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '[]'), RECENTS_KEY);

async function generate(page, prompt, seed) {
  await page.waitForSelector('#aiMidiModal', { state: 'visible' });
  await page.fill('#aiStyleInput', prompt);
  if (!(await page.isVisible('#aiSeedInput'))) await page.click('#aiAdvancedToggle');
  await page.fill('#aiSeedInput', seed);
  await page.click('#aiMidiGenerate');
  await page.waitForFunction(
    () => window.lastGeneratedAiMidi && document.getElementById('aiMidiModal').style.display === 'none',
  );
  await page.waitForFunction(() => window.sequenceMode === true && window.lastSeqItems?.length > 0);
}

test('the Home tile and Menu > Tools > Jam Generator open the dialog afresh', async () => {
  const { page, errors } = await openPage();
  const openers = [
    ['Home tile', ['#homeAiBackingBtn']],
    ['main menu', ['#quickStartMenuBtn', '#tvMenuTools', '#tvMenuToolAI']],
  ];
  for (const [name, clicks] of openers) {
    // What "Again!" or a failed Generate leaves behind: a forced new idea and an old status line.
    await page.evaluate(() => {
      window.__tvAiForceNextAutoIdea = 1;
      document.getElementById('aiMidiStatus').textContent = 'Generation failed';
    });
    for (const selector of clicks) await page.click(selector);
    await page.waitForSelector('#aiMidiModal', { state: 'visible' });
    const got = await page.evaluate(() => ({
      force: window.__tvAiForceNextAutoIdea,
      status: document.getElementById('aiMidiStatus').textContent,
      menu: ['quickStartDropdown', 'tvMenuToolsSub'].map((id) => document.getElementById(id).style.display),
    }));
    assert.deepEqual(got, { force: 0, status: '', menu: ['none', 'none'] }, name);
    await page.screenshot({ path: screenshotPath(`generator-dialog-from-${name.replace(' ', '-').toLowerCase()}`) });
    await page.click('#aiMidiClose');
    await page.waitForSelector('#aiMidiModal', { state: 'hidden' });
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('the Home tile clicked before the generator has loaded opens the dialog once it has, and Generate works', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.addInitScript(() => localStorage.setItem('tv_ai_manual_seed', '1'));
  // The generator and the learning come after the first paint, in the chunk of later.js: held back here until the
  // tile has been clicked.
  const laterChunk = /\/assets\/chunks\/later-[^/]+\.js$/;
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  let asked = 0;
  await page.route(laterChunk, async (route) => {
    asked += 1;
    await held;
    await route.continue();
  });
  const requested = page.waitForRequest(laterChunk);
  await page.goto(server.url);
  await page.waitForSelector('html[data-tv-booted="1"]');
  await page.evaluate(() => document.getElementById('busyOverlay')?.remove());
  await page.click('#homeAiBackingBtn');
  await requested;
  const early = await page.evaluate(() => ({
    bound: typeof window.tvOpenAiBacking,
    dialog: document.getElementById('aiMidiModal').style.display,
  }));
  assert.deepEqual(early, { bound: 'undefined', dialog: 'none' });
  release();
  await page.waitForSelector('#aiMidiModal', { state: 'visible' });
  assert.equal(await page.evaluate(() => typeof window.tvOpenStyleLearning), 'function');
  await generate(page, 'bossa nova in F, 8 bars', '7');
  assert.equal(asked, 1, 'the page asked for the later areas once');
  assert.deepEqual(errors, []);
  await page.close();
});

test('type a prompt, Generate: tiles that play, in the recents; Again! and the same song once more', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => window.tvOpenAiBacking('home'));
  await page.fill('#aiStyleInput', 'funk in E minor, 8 bars, sax solo');
  await page.screenshot({ path: screenshotPath('generator-dialog') });
  await generate(page, 'funk in E minor, 8 bars, sax solo', '42');
  const first = await page.evaluate(() => ({
    file: window.lastGeneratedAiMidi.filename,
    seed: window.lastGeneratedAiMidi.cfg.seed,
    label: document.getElementById('midiLoadBtn').textContent,
    tracks: window.midiData.tracks.map((t) => t.name),
    viewed: document.getElementById('midiTrackSelect').value,
    lead: window.__midiMixerState.tracks[window.midiData.tracks.length - 1].vol,
    tiles: window.lastSeqItems.length,
    vibrato: window.midiData.tracks.at(-1).notes.some((n) => n.vib?.on),
  }));
  assert.equal(first.seed, 42);
  assert.equal(first.label, first.file);
  assert.deepEqual(first.tracks.slice(0, 3), ['Drums', 'Bass', 'Chords']);
  assert.equal(first.tracks.at(-1), 'Lead (sax)');
  assert.equal(first.viewed, String(first.tracks.length - 1), 'the lead is the viewed track');
  assert.equal(first.lead, 0.9);
  assert.ok(first.vibrato, 'the lead carries its vibrato');
  assert.deepEqual(
    (await recents(page)).map((e) => [e.source, e.name]),
    [['ai', first.file]],
  );
  // A generated song plays by itself after its count-down (a Play click during it would be refused, after it pause).
  await page.waitForFunction(
    () => !document.querySelector('#tvLaunchCountdown.tv-show') && window.getCurrentPlayheadSec() > 0.4,
  );
  await page.screenshot({ path: screenshotPath('generator-result-playing') });

  // Again!: pauses, asks to clear the sequence, goes Home and reopens the dialog with the last prompt.
  await page.click('#topAiBackingBtn');
  await page.waitForSelector('#confirmModal', { state: 'visible' });
  await page.click('#confirmOk');
  await page.waitForSelector('#aiMidiModal', { state: 'visible' });
  assert.equal(await page.inputValue('#aiStyleInput'), 'funk in E minor, 8 bars, sax solo');
  await generate(page, 'funk in E minor, 8 bars, sax solo', '42');
  const second = await page.evaluate(() => window.lastGeneratedAiMidi.filename);
  assert.notEqual(second, first.file, 'a new title');
  assert.deepEqual(
    (await recents(page)).map((e) => e.name),
    [first.file],
    'the same bytes keep one recents entry',
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('a tile deleted in typed notes, then Generate: Ctrl+Z brings nothing of the typed notes into the new piece', async () => {
  const { page, errors } = await openPage();
  await typeSequence(page, 'C4 D4 E4 F4');
  await clickTile(page, 1);
  await page.keyboard.press('Delete');
  await page.waitForFunction(() => window.lastSeqItems.length === 3);
  await page.evaluate(() => {
    window.__typedTiles = window.lastSeqItems;
  });
  for (const selector of ['#quickStartMenuBtn', '#tvMenuTools', '#tvMenuToolAI']) await page.click(selector);
  await generate(page, 'bossa nova in F, 8 bars', '7');
  // The generated lead replaces the typed tiles once its track has been validated and shown.
  await page.waitForFunction(
    () =>
      window.lastSeqItems !== window.__typedTiles &&
      window.lastSeqItems.length > 0 &&
      window.lastSeqItems.map((i) => i.note).join(' ') === document.getElementById('noteSequence').value,
  );
  const piece = () =>
    page.evaluate(() => ({
      tiles: window.lastSeqItems.map((i) => [i.note, i.startTicks, i.durTicks]),
      edits: JSON.stringify([...(window.midiEditsByTrack ?? new Map())]),
      edited: [...(window.midiEditsByTrack ?? new Map())].filter(([, e]) => e.source !== 'import-clean').length,
      text: document.getElementById('noteSequence').value,
    }));
  const generated = await piece();
  assert.equal(generated.edited, 0, "the typed edits are not the generated piece's edits");
  await page.keyboard.press('Control+z');
  assert.deepEqual(await piece(), generated, 'the generated piece as it was');
  assert.equal(await page.evaluate(() => window.__qbUndo.stack.length), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test('typing on at once after Generate: every key reaches the prompt, which keeps the focus through the count-in', async () => {
  const { page, errors } = await openPage();
  await page.evaluate(() => window.tvOpenAiBacking('home'));
  await page.waitForSelector('#aiMidiModal', { state: 'visible' });
  await page.fill('#aiStyleInput', 'funk in E minor, 8 bars');
  // The page may still be starting: the keys begin once the prompt holds the focus.
  await page.focus('#aiStyleInput');
  await page.waitForFunction(() => document.activeElement?.id === 'aiStyleInput');
  // Watched from inside the page while the keys go in: the song's load and the count-in both come and go.
  await page.evaluate(() => {
    window.__seen = { loaded: false, counting: false, focusLost: [] };
    const look = () => {
      const s = window.__seen;
      if (window.lastGeneratedAiMidi) s.loaded = true;
      if (document.querySelector('#tvLaunchCountdown.tv-show')) s.counting = true;
      if (document.activeElement?.id !== 'aiStyleInput') s.focusLost.push(document.activeElement?.id || 'body');
      requestAnimationFrame(look);
    };
    look();
  });
  const next = ' then a slow blues in G';
  await page.keyboard.press('Enter');
  await page.keyboard.type(next, { delay: 120 });
  // Keys go on until the count-in has ended and the piece plays.
  await page.waitForFunction(
    () =>
      window.__seen.counting &&
      !document.querySelector('#tvLaunchCountdown.tv-show') &&
      window.getCurrentPlayheadSec() > 0.2,
  );
  await page.keyboard.type(' with brushes', { delay: 60 });
  const got = await page.evaluate(() => ({
    text: document.getElementById('aiStyleInput').value,
    focus: document.activeElement?.id,
    lost: window.__seen.focusLost,
    loaded: window.__seen.loaded,
  }));
  assert.deepEqual(got, {
    text: `funk in E minor, 8 bars${next} with brushes`,
    focus: 'aiStyleInput',
    lost: [],
    loaded: true,
  });
  await page.screenshot({ path: screenshotPath('generator-typing-through-count-in') });
  assert.deepEqual(errors, []);
  await page.close();
});
