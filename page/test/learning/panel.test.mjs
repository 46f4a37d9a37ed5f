// The style-learning window and panel in a page window with the fake host: families and presets offered, a folder
// analysed and bound, the library indexed and analysed in a batch, manual validation and the learning file.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { createFakeHost } from '../support/host.mjs';
import { flushMicrotasks } from '../support/clock.mjs';
import { installLearning } from '../../src/learning/install.js';
import { installFakeStyleBackend } from './support/style_backend.mjs';
import { KEYS } from '../../src/learning/settings.js';
import { setConfirmDialog } from '../../src/core/ask.js';

const ROOT = '/music/Lib';
const LIB = {
  root: ROOT,
  files: [
    'Rock/Classic Rock/a.mid',
    'Rock/Classic Rock/b.mid',
    'Rock/Grunge/c.mid',
    'Jazz/Hard Bop/d.mid',
    'Jazz/Hard Bop/Live/e.mid',
    'Unsorted/f.mid',
  ],
  failFolders: [`${ROOT}/Rock/Grunge`],
};

function setup({ openAnswers = [ROOT], confirm = true, lib = LIB } = {}) {
  const answers = [...openAnswers];
  const host = createFakeHost({ open: () => answers.shift() ?? null, save: () => '/exports/learning.json' });
  const page = createPageWindow({ host });
  const { win } = page;
  const asked = [];
  installFakeStyleBackend(lib, win);
  setConfirmDialog(win, (message, onOk, opts) => {
    asked.push(message);
    if (confirm) onOk();
    else opts?.onCancel?.();
  });
  installLearning(win);
  page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  const select = async (id, value) => {
    $(id).value = value;
    $(id).dispatchEvent(new win.Event('change'));
    await flushMicrotasks();
  };
  const click = async (id) => {
    $(id).click();
    await flushMicrotasks(40);
  };
  const status = () => $('tvMidiStyleStatus').textContent;
  const styleCalls = (cmd) => win.__fakeStyleCalls.filter((c) => c.cmd === cmd);
  return { ...page, host, asked, $, select, click, status, styleCalls };
}

test('the window opens with the panel; 29 families, the Jazz presets, and the substyle kept or reset', async () => {
  const p = setup();
  assert.equal(p.win.tvOpenStyleLearning(), true);
  assert.equal(p.$('tvStyleLearnModal').getAttribute('aria-hidden'), 'false');
  assert.equal(p.$('tvMidiStyleWrap').style.display, 'flex');
  const families = [...p.$('tvMidiTargetFamilySelect').options];
  assert.equal(families.length, 30, '"Choose style family" and 29 families');
  await p.select('tvMidiTargetFamilySelect', 'JAZZ_SWING');
  assert.equal(p.local.getItem(KEYS.family), 'JAZZ_SWING');
  assert.equal(p.$('tvMidiTargetPresetSelect').options.length, 13);
  await p.select('tvMidiTargetPresetSelect', 'Jazz_Modal');
  await p.select('tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  assert.equal(p.local.getItem(KEYS.preset), '*');
  assert.equal(p.$('tvMidiStyleBindingInfo').textContent, 'Target style: Rock / Any substyle • No binding yet');
});

test('analysing one folder: the status, the binding, the manual box and a second pass with the chosen track', async () => {
  const p = setup({ openAnswers: [`${ROOT}/Rock/Classic Rock`] });
  p.win.tvOpenStyleLearning();
  await p.click('tvMidiAnalyzeFolderBtn');
  assert.equal(p.status(), 'Choose target style family (and optional substyle) before analysis.');
  await p.select('tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  await p.click('tvMidiAnalyzeFolderBtn');
  assert.equal(
    p.status(),
    'Analyzed 2/2 MIDI • Lead tracks 2 • 50% anchor • 25% long notes • 1 manual checks suggested • Bound to Rock / Any substyle',
  );
  assert.equal(
    p.win.getProfileForCfg({ family: 'ROCK_STRAIGHT', preset: 'Rock_Grunge' })?.source_folder,
    `${ROOT}/Rock/Classic Rock`,
  );
  const row = p.win.document.querySelector('#tvMidiManualValidationBox select');
  assert.equal(row.options[1].textContent, 'T2 • 39% • 12 • Sax <solo>', 'texts from the library stay text');
  row.value = '1';
  await p.click('tvMidiReanalyzeManualBtn');
  assert.deepEqual(p.styleCalls('tv_analyze_midi_folder').at(-1).args, {
    folderPath: `${ROOT}/Rock/Classic Rock`,
    overrides: { 'a.mid': 1 },
  });
  assert.equal(p.win.__tvMidiLeadAnalysisState.overrides['a.mid'], 1);
});

test('indexing the library and a batch over all styles: progress, one failure, bindings per style', async () => {
  const p = setup({ openAnswers: [ROOT, ROOT] });
  p.win.tvOpenStyleLearning();
  await p.click('tvMidiAnalyzeMatchedBtn');
  assert.equal(p.status(), 'No library index yet. Click "Index MIDI library root" first.');
  await p.click('tvMidiIndexLibraryBtn');
  assert.equal(p.status(), 'Library indexed: 6 MIDI in 5 folders (4 style-tagged).');
  assert.match(
    p.$('tvMidiLibraryIndexStatus').textContent,
    /^Library index: 5 folders • 6 MIDI • 4 style-tagged • root Lib • indexed$/,
  );
  const seen = [];
  const observer = new p.win.MutationObserver((records) => {
    for (const r of records) seen.push(...[...r.addedNodes].map((n) => n.textContent));
  });
  observer.observe(p.$('tvMidiStyleStatus'), { childList: true });
  await p.click('tvMidiAnalyzeMatchedBtn');
  const lines = seen.filter((line) => !line.startsWith('Analyzed '));
  assert.deepEqual(lines.slice(1, 8), [
    'Batch analysis 1/3 • Jazz / Jazz Hard Bop • Jazz/Hard Bop • 2 MIDI',
    'Analyzing MIDI folder…',
    'Batch analysis 2/3 • Rock / Classic Rock • Rock/Classic Rock • 2 MIDI',
    'Reanalyzing…',
    'Batch analysis 3/3 • Rock / Grunge • Rock/Grunge • 1 MIDI',
    'Reanalyzing…',
    'Batch analysis done • 2/3 folders • styles 3 • 1 failed • MIDI 4 • analyzed 4',
  ]);
  assert.equal(p.status(), 'Batch analysis done • 2/3 folders • styles 3 • 1 failed • MIDI 4 • analyzed 4');
  assert.equal(p.$('tvMidiStyleStatus').style.color, '#ffb4b4');
  const bindings = p.win.getBindingsCache().bindings;
  assert.deepEqual(Object.keys(bindings).sort(), ['JAZZ_SWING|Jazz_HardBop', 'ROCK_STRAIGHT|Rock_Classic']);
  assert.equal(
    p.win.getProfileForCfg({ family: 'JAZZ_MODAL', preset: 'Jazz_HardBop' })?.source_folder,
    `${ROOT}/Jazz/Hard Bop`,
  );
});

test('a batch for one target under a root of another name asks first; declining analyses nothing', async () => {
  const p = setup({ openAnswers: [ROOT, '/elsewhere/Other'], confirm: false });
  p.win.tvOpenStyleLearning();
  await p.click('tvMidiIndexLibraryBtn');
  await p.select('tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  await p.select('tvMidiTargetPresetSelect', 'Rock_Classic');
  assert.match(p.$('tvMidiLibraryIndexStatus').textContent, / • matches 1 folder \(2 MIDI\)$/);
  await p.click('tvMidiAnalyzeMatchedBtn');
  assert.deepEqual(p.asked, ['Indexed root is "Lib" but selected root is "Other". Continue anyway?']);
  assert.equal(p.status(), 'Batch analysis canceled (root mismatch).');
  assert.equal(p.styleCalls('tv_analyze_midi_folder').length, 0);
});

test('export to the chosen path, Reset all keeps the index, import brings the learning back', async () => {
  const p = setup({ openAnswers: [ROOT, ROOT] });
  p.win.tvOpenStyleLearning();
  await p.click('tvMidiIndexLibraryBtn');
  await p.select('tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  await p.click('tvMidiAnalyzeMatchedBtn');
  await p.click('tvMidiExportCfgBtn');
  assert.equal(p.status(), 'Learning config exported to: /exports/learning.json • Profiles 1 • Bindings 1');
  const text = p.host.files.get('/exports/learning.json');
  assert.ok(!text.includes(ROOT), 'no folder path in the file');
  await p.click('tvMidiResetAllBtn');
  assert.equal(p.status(), 'All MIDI learning profiles and style bindings were reset.');
  assert.equal(p.win.getLocalCache().profiles.length, 0);
  assert.equal(p.styleCalls('tv_reset_midi_style_profiles_cache').length, 1);
  assert.notEqual(p.local.getItem(KEYS.index), null);
  const input = p.$('tvMidiImportCfgInput');
  const importText = async (fileText) => {
    Object.defineProperty(input, 'files', { value: [{ text: async () => fileText }], configurable: true });
    input.dispatchEvent(new p.win.Event('change'));
    await flushMicrotasks(20);
  };
  await importText(text.replace('tv-midi-learning-export-v1', 'tv-midi-learning-export-v0'));
  assert.match(p.status(), /^Import failed: .*version/);
  assert.equal(p.$('tvMidiStyleStatus').style.color, '#ffb4b4');
  assert.equal(p.win.getLocalCache().profiles.length, 0, 'a refused file changes nothing');
  const longLabel = JSON.parse(text);
  longLabel.local_cache.profiles[0].label = 'x'.repeat(4e6);
  await importText(JSON.stringify(longLabel));
  assert.equal(p.status(), 'Import failed: a profile label is longer than 500 characters');
  assert.equal(p.win.getLocalCache().profiles.length, 0);
  await importText(text);
  assert.equal(p.status(), 'Learning config imported. Profiles 1 • Bindings 1');
  assert.ok(p.win.getProfileForCfg({ family: 'ROCK_STRAIGHT', preset: 'Rock_Classic' }));
});

test('a learning file that fails half-way: "Import failed" in the error colour, and the profiles as they were', async () => {
  const p = setup();
  p.win.tvOpenStyleLearning();
  await p.click('tvMidiIndexLibraryBtn');
  await p.select('tvMidiTargetFamilySelect', 'ROCK_STRAIGHT');
  await p.click('tvMidiAnalyzeMatchedBtn');
  await p.click('tvMidiExportCfgBtn');
  const doc = JSON.parse(p.host.files.get('/exports/learning.json'));
  const before = p.local.toObject();
  // Valid profiles, then bindings nested 100,000 deep: the profiles were stored before the bindings failed.
  doc.local_cache.profiles = [{ profile_id: 'imported', source_folder: '/elsewhere', label: 'imported' }];
  doc.bindings_cache.bindings = { deep: 'DEEP' };
  const text = JSON.stringify(doc).replace('"DEEP"', `${'{"n":'.repeat(100_000)}1${'}'.repeat(100_000)}`);
  const input = p.$('tvMidiImportCfgInput');
  Object.defineProperty(input, 'files', { value: [{ text: async () => text }], configurable: true });
  input.dispatchEvent(new p.win.Event('change'));
  await flushMicrotasks(20);
  assert.match(
    p.status(),
    /^Import failed: the learning config could not be stored \(nothing was changed\): RangeError/,
  );
  assert.equal(p.$('tvMidiStyleStatus').style.color, '#ffb4b4');
  assert.deepEqual(p.local.toObject(), before);
});
