// Hand entry in headless Chromium, as a player meets it right after opening it from Home: the note box takes typing
// at once, and the Menu's Settings opens there so that the instrument can be connected before REC.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, useBrowser } from './support/browser.mjs';
import { fakeBrowserHost } from '../support/browser_host.mjs';
import { openHandEntry, typeSequence } from './support/hand_entry.mjs';

let server;
let browser;
useBrowser((s, b) => {
  server = s;
  browser = b;
});

const WIND = { id: 'fake:wind', name: 'Tovalune Test Wind', transport: 'usb' };

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1600, height: 1000 } });
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  await page.addInitScript(fakeBrowserHost, { midiDevices: [WIND] });
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(
    () => document.getElementById('busyOverlay')?.getAttribute('aria-hidden') === 'true' && window.__tvLive?.rt,
  );
  return { page, errors };
}

const settingsShown = (page) => page.locator('#settingsModal').isVisible();

test('the note box is painted where it stays from its first frame, so a click aimed at it at once types there', async () => {
  const { page, errors } = await openPage();
  // The box's place in the first frame that lays it out (a resize observation comes after the frame's callbacks).
  await page.evaluate(() => {
    const box = document.getElementById('noteSequence');
    new ResizeObserver(() => {
      const r = box.getBoundingClientRect();
      if (r.width > 0 && !window.__firstBoxRect) window.__firstBoxRect = { x: r.x, y: r.y, w: r.width, h: r.height };
    }).observe(box);
  });
  await openHandEntry(page);
  const first = await page.evaluate(() => window.__firstBoxRect);
  const settled = await page.locator('#noteSequence').boundingBox();
  assert.deepEqual(
    [first.x, first.y, first.w, first.h].map(Math.round),
    [settled.x, settled.y, settled.width, settled.height].map(Math.round),
  );
  await page.mouse.click(first.x + first.w / 2, first.y + first.h / 2);
  await page.keyboard.type('C4 D4 E4');
  assert.equal(await page.inputValue('#noteSequence'), 'C4 D4 E4');
  assert.deepEqual(errors, []);
  await page.close();
});

test('Menu > Settings opens in hand entry, centred, and stays while the instrument is connected; closed, it stays away', async () => {
  const { page, errors } = await openPage();
  await openHandEntry(page);
  assert.equal(await settingsShown(page), false, 'no layout of hand entry shows Settings');
  await page.click('#quickStartMenuBtn');
  await page.click('#tvMenuSettings');
  await page.locator('#settingsModal').waitFor({ state: 'visible' });
  const place = await page.evaluate(() => {
    const el = document.getElementById('settingsModal');
    return { docked: el.classList.contains('docked'), transform: el.style.transform, parent: el.parentElement.id };
  });
  assert.deepEqual(place, { docked: false, transform: 'translate(-50%, -50%)', parent: '' });

  await page.click('#midiInputRefreshBtn');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('#midiInputSelect option')].some((o) => o.value === 'fake:wind'),
  );
  await page.selectOption('#midiInputSelect', 'fake:wind');
  await page.click('#midiInputConnectBtn');
  // REC takes the connection at its next watch, by which time hand entry's own checks have run several times.
  await page.waitForFunction(() => {
    const rec = document.getElementById('tvVezezoDoriRecBtn');
    return rec && !rec.disabled && rec.title === 'Start recording';
  });
  assert.equal(await settingsShown(page), true, 'Settings stays open in hand entry');

  await page.click('#settingsClose');
  assert.equal(await settingsShown(page), false);
  await page.click('#topHomeBtn');
  await page.waitForFunction(() => window.__viewerMode === 'home');
  await openHandEntry(page);
  assert.equal(await settingsShown(page), false, 'hand entry still keeps Settings out of its layout');
  assert.deepEqual(errors, []);
  await page.close();
});

test('typed notes leaving hand entry get the viewer’s width back in the turn the header shows: one fit, not two', async () => {
  const { page, errors } = await openPage();
  await typeSequence(page, 'C4 D4 E4 F4 G4 A4 B4 C5 '.repeat(20).trim());
  await page.waitForFunction(() => document.body.classList.contains('tvVezezoDoriDockNudge'));
  // The source cleared as the view switches do: the header shows, and the wide dock goes with it.
  const left = await page.evaluate(() => {
    window.__tvSetMidiSource('');
    return {
      header: !document.getElementById('viewerHeader').classList.contains('headerAutoHidden'),
      nudge: document.body.classList.contains('tvVezezoDoriDockNudge'),
    };
  });
  assert.deepEqual(left, { header: true, nudge: false });
  assert.deepEqual(errors, []);
  await page.close();
});

/** Where the Instrument Setup window is, and what lies at the middle of its note box. */
const setupPlace = (page) =>
  page.evaluate(() => {
    const popup = document.getElementById('carnettoPopup');
    const box = document.getElementById('noteSequence').getBoundingClientRect();
    const viewer = document.querySelector('.panel.viewer').getBoundingClientRect();
    const r = popup.getBoundingClientRect();
    return {
      parent: popup.parentElement.id || popup.parentElement.tagName,
      docked: popup.classList.contains('docked'),
      float: popup.classList.contains('tvVezezoDoriReducedFloat'),
      reducedBody: document.body.classList.contains('tvVezezoDoriReducedWindowMode'),
      dockCollapsed: document.body.classList.contains('tvDockCollapsed'),
      inset: [Math.round(r.left - viewer.left), Math.round(r.top - viewer.top)],
      width: Math.round(r.width),
      z: getComputedStyle(popup).zIndex,
      box: [box.width, box.height].map(Math.round),
      atBox: document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)?.id,
    };
  });

test('hand entry in a window that collapses the dock: Instrument Setup floats on the viewer, takes typing, and docks back', async () => {
  const { page, errors } = await openPage();
  await openHandEntry(page);
  const before = await setupPlace(page);
  assert.deepEqual([before.parent, before.docked, before.float], ['dockStack', true, false]);

  await page.setViewportSize({ width: 1200, height: 760 });
  await page.waitForFunction(() =>
    document.getElementById('carnettoPopup').classList.contains('tvVezezoDoriReducedFloat'),
  );
  const floating = await setupPlace(page);
  assert.deepEqual(
    { ...floating, box: floating.box.every((n) => n > 0) },
    {
      parent: 'BODY',
      docked: false,
      float: true,
      reducedBody: true,
      dockCollapsed: true,
      inset: [16, 16],
      width: 520,
      z: '120000',
      box: true,
      atBox: 'noteSequence',
    },
  );
  await page.screenshot({ path: screenshotPath('handentry-reduced-float') });
  await page.click('#noteSequence');
  await page.keyboard.type('C4 D4 E4');
  assert.equal(await page.inputValue('#noteSequence'), 'C4 D4 E4');

  // Narrower than 630 px the float keeps 110 px of the viewport free.
  await page.setViewportSize({ width: 600, height: 760 });
  await page.waitForFunction(() => document.getElementById('carnettoPopup').getBoundingClientRect().width === 490);

  // The dock comes back only where the wide hand-entry dock leaves the viewer its room.
  await page.setViewportSize({ width: 1920, height: 1000 });
  await page.waitForFunction(() => !document.body.classList.contains('tvDockCollapsed'));
  await page.waitForFunction(() => document.getElementById('carnettoPopup').parentElement.id === 'dockStack');
  const back = await setupPlace(page);
  assert.deepEqual(
    [back.docked, back.float, back.reducedBody, back.atBox, back.box.every((n) => n > 0)],
    [true, false, false, 'noteSequence', true],
  );
  assert.equal(await page.inputValue('#noteSequence'), 'C4 D4 E4', 'the typed notes stay');
  assert.deepEqual(errors, []);
  await page.close();
});
