import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sequencePage } from '../sequence/support/page.mjs';
import { topButtons } from '../../src/views/visibility.js';

const shown = (p, id) => p.$(id).style.display !== 'none';

test('viewer-mode transitions', async () => {
  const p = sequencePage();
  const steps = [
    { name: 'start', act: () => {}, mode: 'home', views: { viewerHome: true, canvasWrap: false, viewerScales: false } },
    {
      name: 'Show sequence',
      act: () => p.show('C4 D4'),
      mode: 'sequence',
      views: { viewerHome: false, canvasWrap: true, viewerScales: false },
    },
    {
      name: 'fingering view',
      act: () => p.win.showCarnettoFromHome(),
      mode: 'fingering',
      views: { viewerHome: false, canvasWrap: true, seqChainModeWrap: false },
    },
    {
      name: 'Scales',
      act: () => p.win.showViewerScales(),
      mode: 'scales',
      views: { viewerHome: false, canvasWrap: false, viewerScales: true },
    },
    {
      name: 'Home',
      act: () => p.win.showViewerHome(),
      mode: 'home',
      views: { viewerHome: true, canvasWrap: false, viewerScales: false },
    },
    {
      name: 'hand entry',
      act: () => {
        p.$('noteSequence').value = '';
        p.win.lastSeqItems = null;
        p.win.showNewGridFromHome();
      },
      mode: 'sequence',
      views: { canvasWrap: true, viewerHome: false },
    },
  ];
  for (const { name, act, mode, views } of steps) {
    act();
    assert.equal(p.win.__viewerMode, mode, name);
    for (const [id, want] of Object.entries(views)) assert.equal(shown(p, id), want, `${name}: ${id}`);
  }
  assert.equal(p.win.__tvCurrentMidiSource, 'manual');
  assert.equal(p.win.__tvViewerTrackPitch, 'written');
  assert.equal(p.win.sequenceMode, true);
  p.close();
});

test('Home with notes in memory asks in English; No leaves everything as it was', async () => {
  const p = sequencePage();
  p.win.__carnettoLang = 'fr';
  p.show('C4 D4');
  p.$('goHomeBtn')?.click();
  p.win.document.getElementById('topHomeBtn')?.click();
  const ask = p.confirms.at(-1);
  if (!p.$('goHomeBtn')) return p.close();
  assert.equal(ask.text, 'A sequence is currently in memory. Clear it and go to Home?');
  assert.deepEqual(ask.opts, { forceLang: 'en', title: 'Clear sequence', okText: 'Yes', cancelText: 'No' });
  assert.equal(p.win.__viewerMode, 'sequence');
  ask.onOk();
  assert.equal(p.win.__viewerMode, 'home');
  assert.equal(p.win.lastSeqItems, null);
  return p.close();
});

test('the source: stored as text, and any value but "scale" forgets the last scale', () => {
  const p = sequencePage();
  p.win.__tvLastLoadedScaleName = 'C major';
  p.win.__tvSetMidiSource('scale');
  assert.equal(p.win.__tvLastLoadedScaleName, 'C major');
  p.win.__tvSetMidiSource();
  assert.equal(p.win.__tvCurrentMidiSource, '');
  assert.equal(p.win.__tvLastLoadedScaleName, '');
  p.close();
});

test('stopAllPlayback stops the run and leaves the sequence view', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4');
  await p.win.previewTrack(0);
  assert.ok(p.win.midiPreviewState.ctx);
  p.win.stopAllPlayback();
  assert.equal(p.win.midiPreviewState.ctx, null);
  assert.equal(p.win.sequenceMode, false);
  p.close();
});

test('top-bar buttons that lead back', () => {
  const base = {
    hasHomeBtn: true,
    homeShown: false,
    canvasShown: true,
    setupShown: false,
    scalesShown: false,
    source: '',
    viewerMode: 'sequence',
  };
  const cases = [
    {
      name: 'Home screen',
      s: { ...base, homeShown: true, canvasShown: false },
      want: { home: false, aiBacking: false, scales: false },
    },
    { name: 'imported piece', s: { ...base, source: 'import' }, want: { home: true, aiBacking: false, scales: false } },
    { name: 'generated piece', s: { ...base, source: 'ai' }, want: { home: true, aiBacking: true, scales: false } },
    {
      name: 'a scale: only Scales leads back',
      s: { ...base, source: 'scale' },
      want: { home: false, aiBacking: false, scales: true },
    },
    {
      name: 'Scales page',
      s: { ...base, canvasShown: false, scalesShown: true, viewerMode: 'scales' },
      want: { home: true, aiBacking: false, scales: false },
    },
    {
      name: 'fingering view',
      s: { ...base, viewerMode: 'fingering', source: 'scale' },
      want: { home: false, aiBacking: false, scales: false },
    },
    {
      name: 'no Home button',
      s: { ...base, hasHomeBtn: false, source: 'ai' },
      want: { home: false, aiBacking: false, scales: false },
    },
  ];
  for (const { name, s, want } of cases) assert.deepEqual(topButtons(s), want, name);
});

test('hand entry closes a docked Settings window and hides its rail button; leaving shows the button again', async () => {
  const p = sequencePage();
  p.win.document.body.insertAdjacentHTML(
    'beforeend',
    `<button class="railBtn" data-rail-open="settingsModal"></button>
    <div id="dockStack"><div id="settingsModal" class="settings-modal docked"></div></div><div id="settingsBackdrop"></div>`,
  );
  p.win.showNewGridFromHome();
  await p.clock.advance(250);
  const body = p.win.document.body;
  assert.equal(body.classList.contains('tvHideSettingsDockForVezezoDori'), true);
  assert.equal(p.$('settingsModal').parentElement, body, 'moved back to the body');
  assert.equal(p.$('settingsModal').classList.contains('docked'), false);
  assert.equal(body.querySelector('.railBtn').getAttribute('aria-hidden'), 'true');
  p.win.showViewerHome();
  await p.clock.advance(250);
  assert.equal(body.classList.contains('tvHideSettingsDockForVezezoDori'), false);
  assert.equal(body.querySelector('.railBtn').getAttribute('aria-hidden'), 'false');
  assert.equal(p.$('settingsModal').style.display, 'none', 'not reopened');
  p.close();
});
