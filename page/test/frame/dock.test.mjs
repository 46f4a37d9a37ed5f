// The dock manager on the page's markup: presets carried out on the stack, docking by drop point, undocking, and
// the left panel's collapse button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { framePage } from './support.mjs';
import { writesDuring } from '../support/mutations.mjs';
import { installHandEntry } from '../../src/handentry/install.js';
import { closeCarnettoPopup, openCarnettoPopup } from '../../src/frame/dock.js';
import { installMixerWindow } from '../../src/sound/mixer_window.js';

const rect = (el, r) => {
  el.getBoundingClientRect = () => ({ ...r, right: r.left + r.width, bottom: r.top + r.height, x: r.left, y: r.top });
};
const stackIds = (p) => [...p.$('dockStack').children].map((c) => c.id);

test('a preset docks its windows in order, folds them as it says and keeps windows docked by others after them', () => {
  const p = framePage();
  const recents = p.win.document.createElement('div');
  recents.id = 'recentTracksDock';
  const favourites = p.win.document.createElement('div');
  favourites.id = 'favoriteTracksDock';
  p.$('dockStack').append(favourites, recents);
  p.win.__viewerMode = 'sequence';
  p.win.__tvCurrentMidiSource = 'demo';
  installMixerWindow(p.win);
  // Each refresh of the mixer writes its track list anew ("No MIDI loaded." here).
  const listWrites = new p.win.MutationObserver(() => {});
  listWrites.observe(p.$('midiMixerTrackList'), { childList: true, characterData: true, subtree: true });
  p.win.__applyDockPreset('default');
  assert.equal(listWrites.takeRecords().length, 0, 'the mixer is not refreshed while it stays hidden');
  assert.deepEqual(stackIds(p), [
    'metroPopup',
    'carnettoPopup',
    'ioModal',
    'settingsModal',
    'favoriteTracksDock',
    'recentTracksDock',
  ]);
  assert.deepEqual(
    ['carnettoPopup', 'ioModal', 'settingsModal'].map((id) => [
      p.$(id).classList.contains('is-minimized'),
      p.$(id).style.display,
    ]),
    [
      [true, 'block'],
      [true, 'block'],
      [true, 'block'],
    ],
  );
  assert.equal(p.$('ioMinBtn').textContent, '▸');
  p.win.__tvCurrentMidiSource = 'import';
  p.win.__applyDockPreset('midi');
  assert.deepEqual(stackIds(p), ['metroPopup', 'midiMixerModal', 'ioModal', 'favoriteTracksDock', 'recentTracksDock']);
  assert.equal(p.$('metroPopup').classList.contains('is-minimized'), true, 'the metronome comes folded with a piece');
  assert.ok(listWrites.takeRecords().length > 0, 'the mixer is refreshed when shown');
  assert.equal(p.$('midiMixerTrackList').textContent, 'No MIDI loaded.');
  assert.deepEqual(
    [p.$('midiMixerModal').classList.contains('is-minimized'), p.$('midiMixerMinBtn').textContent],
    [false, '–'],
  );
  assert.deepEqual(
    [
      p.$('settingsModal').parentElement,
      p.$('settingsModal').style.display,
      p.$('settingsModal').classList.contains('docked'),
    ],
    [p.win.document.body, 'none', false],
    'Settings is taken out of the stack and hidden',
  );
  p.win.__viewerMode = 'fingering';
  p.win.__applyDockPreset('work');
  assert.deepEqual(
    [stackIds(p), p.$('ioModal').style.display],
    [['carnettoPopup', 'favoriteTracksDock', 'recentTracksDock'], 'none'],
  );
  assert.equal(
    p.$('carnettoPopup').classList.contains('is-minimized'),
    false,
    'the fingering view shows Instrument Setup expanded',
  );
  p.close();
});

test('a preset shows the stack from its top from the next frame on, without laying the page out in the change', async () => {
  const p = framePage();
  const zone = p.$('leftBlankSlot');
  zone.scrollTop = 120;
  p.win.__applyDockPreset('default');
  assert.equal(zone.scrollTop, 120, 'left alone in the step');
  await p.clock.advance(20);
  assert.equal(zone.scrollTop, 0);
  p.close();
});

test('docking by drop point, with the window centre when no point is given; undocking only a docked window', () => {
  const p = framePage();
  const io = p.$('ioModal');
  rect(p.$('leftBlankSlot'), { left: 10, top: 60, width: 400, height: 800 });
  rect(io, { left: 600, top: 100, width: 420, height: 300 });
  assert.equal(p.win.__dockModalIfNeeded(io), false, 'centre outside the zone');
  assert.equal(p.win.__dockModalIfNeeded(io, 410, 860), true, 'a point on the edge counts as inside');
  assert.deepEqual(
    [io.parentElement.id, io.classList.contains('docked'), io.style.position, io.style.transform],
    ['dockStack', true, 'relative', 'none'],
  );
  const mixer = p.$('midiMixerModal');
  assert.equal(p.win.__undockModal(mixer), false, 'a floating window is left alone');
  rect(io, { left: 20, top: 70, width: 380, height: 120 });
  assert.equal(p.win.__undockModal(io), true);
  assert.deepEqual(
    [io.parentElement, io.classList.contains('docked'), io.style.position, io.style.left, io.style.top],
    [p.win.document.body, false, 'fixed', '20px', '70px'],
  );
  p.close();
});

test('the collapse button stores the override, closes the dropdowns and hides in the fingering view', async () => {
  const p = framePage();
  Object.defineProperty(p.win, 'innerWidth', { value: 1920, configurable: true });
  rect(p.win.document.querySelector('.panel.controls'), { left: 16, top: 16, width: 420, height: 800 });
  p.win.__tvDockRecalc();
  assert.equal(p.win.document.body.classList.contains('tvDockCollapsed'), false, '1920 - 360 - 28 > 1180');
  assert.equal(p.local.getItem('tvDockExpandedWidthV1'), null, 'a collapsed panel is not measured');
  p.win.__tvDockRecalc();
  assert.equal(p.local.getItem('tvDockExpandedWidthV1'), '420', 'the expanded panel is measured');
  p.$('quickStartDropdown').style.display = 'block';
  const layout = p.recordEvents('tv:dock-layout-changed');
  p.$('dockCollapseBtn').click();
  assert.deepEqual(
    [
      p.local.getItem('tvDockManualStateV2'),
      p.win.document.body.classList.contains('tvDockCollapsed'),
      p.$('dockCollapseBtn').title,
      p.$('quickStartDropdown').style.display,
    ],
    ['collapse', true, 'Show left menu', 'none'],
  );
  await p.clock.advance(20);
  assert.ok(layout.length >= 1, 'the layout change is announced');
  p.$('dockCollapseBtn').click();
  assert.deepEqual(
    [p.local.getItem('tvDockManualStateV2'), p.$('dockCollapseBtn').getAttribute('aria-label')],
    ['expand', 'Hide left menu'],
  );
  p.win.__viewerMode = 'fingering';
  p.win.__tvSyncDockCollapseBtnVisibility();
  assert.deepEqual(
    [p.win.document.body.classList.contains('tvHideDockCollapseBtnForCarnettoModes'), p.$('dockCollapseBtn').tabIndex],
    [true, -1],
  );
  p.win.__viewerMode = 'home';
  await p.clock.advance(200);
  assert.equal(
    p.win.document.body.classList.contains('tvHideDockCollapseBtnForCarnettoModes'),
    false,
    'back within 200 ms',
  );
  p.close();
});

test('with nothing changing, the watchers of the frame leave the page alone', async () => {
  const p = framePage();
  p.win.__viewerMode = 'home';
  await p.clock.advance(1000);
  assert.deepEqual(await writesDuring(p.win, p.clock, () => p.clock.advance(1000)), []);
});

test('Instrument Setup opened in hand entry hides the preset and binding cards; outside hand entry shows them', () => {
  const p = framePage();
  installHandEntry(p.win);
  p.domContentLoaded();
  const shown = () => ['fingeringPresetPanel', 'fingeringBindingPanel'].map((id) => p.$(id).style.display);
  for (const [source, want] of [
    ['manual', ['none', 'none']],
    ['import', ['', '']],
  ]) {
    Object.assign(p.win, { __tvCurrentMidiSource: source, __viewerMode: 'sequence' });
    openCarnettoPopup(p.win);
    assert.deepEqual(shown(), want, source);
    closeCarnettoPopup(p.win);
  }
  p.close();
});
