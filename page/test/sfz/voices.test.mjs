// The voices on a page window with the shipped markup and a fake host: start-up on the packs, program choice and
// repair, status texts in each row, picked folders and reset.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installSfz } from '../../src/sfz/install.js';
import { parseCfg } from '../../src/sfz/config.js';
import { sfzSchedule, sfzTakes } from '../../src/sfz/parts.js';
import { FakeAudioContext } from '../support/fake_audio_context.mjs';

const PACK_FILES = {
  'assets/Reedmoor/Programs/Sax.sfz': '<region> sample=../Samples/a.wav',
  'assets/Reedmoor/Programs/Alt.sfz': '<region> sample=../Samples/b.wav',
  'assets/Lowbraid/lowbraid_kit_full.sfz': '<region> sample=b.wav',
  'assets/Drumloft_vol_II/Programs/Kit.sfz': '<region> sample=k.wav',
};

/** A page with the fake host; `files` are the resource files, `stored` the stored configuration. */
async function start({ files = PACK_FILES, stored = null, host = true } = {}) {
  const local = new MemoryStorage();
  if (stored) local.setItem('tv_sfz_cfg_v1', JSON.stringify(stored));
  const calls = [];
  const invoke = async (cmd, args) => {
    calls.push([cmd, args.base ?? args.path]);
    if (cmd === 'tv_list_sfz') {
      return Object.keys(files)
        .filter((p) => p.startsWith(`${args.base}/`))
        .map((p) => p.slice(args.base.length + 1))
        .sort();
    }
    if (cmd === 'tv_read_asset_text' && args.path in files) return files[args.path];
    throw `resource not found: ${args.path}`;
  };
  const page = createPageWindow({
    body: PAGE_BODY,
    local,
    host: host ? { globals: { __HOST__: { core: { invoke } } } } : null,
  });
  const seen = { sax: [], bass: [], drums: [], chords: [], piano: [] };
  const sfz = installSfz(page.win);
  for (const kind of Object.keys(seen)) {
    const el = page.win.document.getElementById(`sfz${kind[0].toUpperCase()}${kind.slice(1)}Status`);
    new page.win.MutationObserver(() => seen[kind].push(el.textContent)).observe(el, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  }
  page.domContentLoaded();
  await page.clock.advance(50);
  const status = (kind) =>
    page.win.document.getElementById(`sfz${kind[0].toUpperCase()}${kind.slice(1)}Status`).textContent;
  const cfg = () => JSON.parse(local.getItem('tv_sfz_cfg_v1'));
  return { ...page, sfz, calls, seen, status, cfg };
}

test('stored configurations: defaults, the older keys slot, and text that is not JSON', () => {
  const keys = parseCfg(JSON.stringify({ keys: { mode: 'keys', prog: 'Programs/Keys.sfz' } }));
  assert.deepEqual(
    [keys.chords, keys.piano],
    [
      { mode: 'keys', prog: 'Programs/Keys.sfz' },
      { mode: 'keys', prog: 'Programs/Keys.sfz' },
    ],
  );
  assert.deepEqual(keys.sax, { mode: 'default', prog: '' });
  const mixed = parseCfg(JSON.stringify({ piano: { mode: 'keys', prog: 7 }, keys: { mode: 'keys', prog: 'k.sfz' } }));
  assert.deepEqual([mixed.chords.prog, mixed.piano], ['k.sfz', { mode: 'keys', prog: '' }]);
  assert.deepEqual(parseCfg('{oops').drums, { mode: 'default', prog: '' });
});

test('a first desktop start puts saxophone, bass and drums on their packs and shows Ready', async () => {
  const p = await start();
  assert.deepEqual(p.cfg(), {
    sax: { mode: 'reedmoor', prog: 'Programs/Sax.sfz' },
    bass: { mode: 'lowbraid', prog: 'lowbraid_kit_full.sfz' },
    drums: { mode: 'drumkit', prog: 'Programs/Kit.sfz' },
    chords: { mode: 'default', prog: '' },
    piano: { mode: 'default', prog: '' },
  });
  assert.deepEqual(['sax', 'bass', 'drums', 'chords', 'piano'].map(p.status), [
    'Ready',
    'Ready',
    'Ready',
    'Idle',
    'Idle',
  ]);
  assert.deepEqual(p.seen.sax, ['Listing', 'OK', 'Loading', 'Ready']);
  const options = [...p.win.document.getElementById('sfzSaxProgSettings').options].map((o) => o.value);
  assert.deepEqual(options, ['', 'Programs/Alt.sfz', 'Programs/Sax.sfz']);
  assert.equal(p.win.document.getElementById('sfzSaxModeSettings').value, 'reedmoor');
  assert.equal(p.calls.filter(([cmd]) => cmd === 'tv_read_asset_bin').length, 0, 'no sample is read at start');
});

test('a pack holding its own program selects it whatever was stored; an empty pack shows No program', async () => {
  const stored = { sax: { mode: 'reedmoor', prog: 'Programs/Alt.sfz' } };
  const files = { ...PACK_FILES };
  delete files['assets/Lowbraid/lowbraid_kit_full.sfz'];
  const p = await start({ stored, files });
  assert.equal(p.cfg().sax.prog, 'Programs/Sax.sfz');
  assert.equal(p.status('bass'), 'No program');
  assert.equal(p.cfg().bass.prog, '');
});

test('a pack program without regions is repaired with at most 12 candidates, else Patch error', async (t) => {
  await t.test('the first candidate that loads is kept', async () => {
    const files = { ...PACK_FILES, 'assets/Reedmoor/Programs/Sax.sfz': '<region> key=60' };
    const p = await start({ files });
    assert.equal(p.status('sax'), 'Ready');
    assert.equal(p.cfg().sax.prog, 'Programs/Alt.sfz');
    assert.equal(p.win.document.getElementById('sfzSaxProgSettings').value, 'Programs/Alt.sfz');
  });
  await t.test('none loads: 12 tries in candidate order, the program stays', async () => {
    const files = { 'assets/Reedmoor/Programs/Sax.sfz': '' };
    for (let i = 0; i < 15; i += 1) {
      files[`assets/Reedmoor/Programs/reedmoor_${String(i).padStart(2, '0')}.sfz`] = '<region> key=1';
    }
    const p = await start({ files });
    assert.equal(p.status('sax'), 'Patch error');
    assert.equal(p.cfg().sax.prog, 'Programs/Sax.sfz');
    const reads = p.calls.filter(([cmd, path]) => cmd === 'tv_read_asset_text' && path.startsWith('assets/Reedmoor'));
    const tried = [...new Set(reads.map(([, path]) => path.replace('assets/Reedmoor/', '')))];
    assert.deepEqual(tried.slice(0, 3), ['Programs/Sax.sfz', 'Programs/reedmoor_00.sfz', 'Programs/reedmoor_01.sfz']);
    assert.equal(tried.length, 12);
  });
});

/** Files as a folder input hands them over. */
const picked = (root, paths) =>
  paths.map((p) => ({ webkitRelativePath: `${root}/${p}`, text: async () => '<region> sample=x.wav' }));

test('picking folders: progress in the row of its own voice, the sax default program of the folder', async () => {
  const p = await start({
    host: false,
    stored: { sax: { mode: 'reedmoor', prog: 'Programs/Keys.sfz' }, chords: { mode: 'keys', prog: '' } },
  });
  assert.equal(p.status('sax'), 'Choose folder');
  await p.win.__tvSfzPickFiles('sax', picked('Kit', ['Programs/Keys.sfz', 'Programs/Sax1.sfz', 'Samples/x.wav']));
  await p.clock.advance(10);
  assert.equal(p.cfg().sax.prog, 'Programs/Sax1.sfz');
  assert.equal(p.status('sax'), 'Ready');
  const pianoBefore = p.seen.piano.length;
  await p.win.__tvSfzPickFiles('chords', picked('Pads', ['warm pad.sfz', 'x.wav']));
  await p.clock.advance(10);
  assert.deepEqual(p.seen.chords.slice(-5), ['Picked 2', 'Scanning', 'OK', 'Loading', 'Ready']);
  assert.deepEqual(p.seen.piano.slice(pianoBefore), []);
  await p.win.__tvSfzPickFiles('piano', [{ webkitRelativePath: '' }]);
  assert.equal(p.status('piano'), 'Empty');
});

test('Reset puts a voice on the SoundFont until the next start', async () => {
  const p = await start();
  p.win.document.getElementById('sfzBassResetBtn').click();
  await p.clock.advance(10);
  assert.equal(p.status('bass'), 'Idle');
  assert.deepEqual(p.cfg().bass, { mode: 'default', prog: '' });
  assert.equal(p.win.document.getElementById('sfzBassModeSettings').value, 'default');
  const plan = { idx: 1, name: 'Bass', isViewer: false, isDrums: false, mainProg: 33 };
  assert.equal(p.win.__tvSfzShouldUse(plan, {}, 1), false);
});

test("the player's questions: no sampled voice before start-up or when switched off, and a note whose sample is not decoded goes to the SoundFont", async () => {
  const lead = { idx: 0, name: 'Lead', isViewer: true, isDrums: false, mainProg: 65 };
  const ctx = new FakeAudioContext();
  const play = (win) => sfzSchedule(win, ctx, ctx.destination, 0.1, 0.6, 69, 100, lead, 0, null, null);
  const bare = createPageWindow({ body: PAGE_BODY });
  assert.deepEqual([sfzTakes(bare.win, lead, {}, 0), play(bare.win)], [false, false], 'not installed');
  bare.close();
  const p = await start();
  assert.equal(p.status('sax'), 'Ready');
  assert.equal(sfzTakes(p.win, lead, {}, 0), true, 'the ready voice takes the lead');
  assert.equal(play(p.win), false, 'its sample is still to decode: the SoundFont plays this one');
  p.win.__tvSfz.enabled = false;
  assert.equal(sfzTakes(p.win, lead, {}, 0), false, 'switched off');
});
