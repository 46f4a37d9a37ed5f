// The binding editor: which key a click lands on, the statuses of the note field, clicks, Save and the binding file.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { noteMap, noteMapRaw, rebuildNormalizedMap } from '../../src/fingering/binding.js';
import { applyCarnettoJsonObject, exportBinding, importBindingText } from '../../src/fingering/binding_file.js';
import { clickChart, noteFieldSettled, saveNote } from '../../src/fingering/editor.js';
import { mountChartView } from '../../src/fingering/chart_view.js';
import { chartPoint, hitRegion } from '../../src/fingering/hit_test.js';
import { selected } from '../../src/fingering/key_highlight.js';
import { presetBindingCopy } from '../../src/fingering/preset_binding.js';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { createFakeHost } from '../support/host.mjs';
import { installHostSave } from '../../src/boot/install.js';
import { watchMode } from '../../src/fingering/editor_mode.js';

// Two overlapping boxes: region 0's mask is opaque only in its left half, region 1 covers the same area fully.
const mask = (w, h, opaqueAt) => {
  const alpha = new Uint8Array(w * h);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) alpha[y * w + x] = opaqueAt(x, y);
  return { w, h, alpha };
};
const REGIONS = [
  { idx: 0, bbox: [10, 10, 19, 19] },
  { idx: 1, bbox: [10, 10, 29, 19] },
  { idx: 2, bbox: [40, 40, 49, 49] },
];
const MASKS = {
  0: mask(10, 10, (x) => (x < 5 ? 255 : 0)),
  1: mask(20, 10, () => 255),
  2: mask(10, 10, (x) => (x === 0 ? 20 : x === 1 ? 21 : 0)),
};

test('hit test: box, then the mask alpha at the native pixel; the first hit wins', async (t) => {
  const cases = [
    { name: 'opaque pixel of the first region', x: 12, y: 12, masks: MASKS, hit: 0 },
    { name: 'transparent pixel inside a box falls through to the next region', x: 16.7, y: 12, masks: MASKS, hit: 1 },
    {
      name: 'a mask that has not loaded is hit anywhere in its box',
      x: 16,
      y: 12,
      masks: { ...MASKS, 0: null },
      hit: 0,
    },
    { name: 'inclusive box edge', x: 29, y: 19, masks: MASKS, hit: 1 },
    { name: 'alpha 20 is not a key', x: 40.5, y: 45, masks: MASKS, hit: null },
    { name: 'alpha 21 is a key', x: 41.2, y: 45, masks: MASKS, hit: 2 },
    { name: 'outside every box', x: 35, y: 35, masks: MASKS, hit: null },
  ];
  for (const c of cases) {
    await t.test(c.name, () =>
      assert.equal(
        hitRegion(REGIONS, (r) => c.masks[r.idx], c.x, c.y),
        c.hit,
      ),
    );
  }
});

test('a click on a zoomed canvas lands on the native pixel', () => {
  const rect = { left: 100, top: 50, width: 171.5, height: 520 };
  assert.deepEqual(chartPoint(100 + 75, 50 + 130, rect, 343, 1040), { x: 150, y: 260 });
});

function editorPage() {
  const page = createPageWindow({ body: PAGE_BODY });
  rebuildNormalizedMap(presetBindingCopy());
  selected.clear();
  const { win } = page;
  mountChartView(win.document);
  const status = () => win.document.getElementById('debugLog').textContent;
  const setNote = (text) => {
    win.document.getElementById('note').value = text;
  };
  // The canvas shows at its native size at the page's origin: client coordinates are chart pixels.
  const click = (x, y) => clickChart(win, { clientX: x, clientY: y });
  return { page, win, status, setNote, click };
}

// Points inside the boxes of the built-in regions 3 and 8 (masks are not loaded in these tests: the box decides).
const KEY3 = [150, 290];
const KEY8 = [147, 392];

test('editor statuses: note field, key clicks and Save', async (t) => {
  const { page, win, status, setNote, click } = editorPage();
  const steps = [
    {
      name: 'an empty note field clears the selection',
      run: () => {
        selected.add(4);
        setNote(' ');
        noteFieldSettled(win);
      },
      status: 'Note is empty.',
      selection: [],
    },
    {
      name: 'a bound key loads its keys',
      run: () => {
        setNote('e4');
        noteFieldSettled(win);
      },
      status: 'Note: E4\nLoaded from JSON -> [2, 3, 8, 13, 17, 19]',
      selection: [2, 3, 8, 13, 17, 19],
    },
    {
      name: 'clicking a pressed key releases it',
      run: () => click(...KEY8),
      status: 'Note: E4\nSelection: [2, 3, 13, 17, 19]',
      selection: [2, 3, 13, 17, 19],
    },
    {
      name: 'clicking it again presses it; the list stays sorted',
      run: () => click(...KEY8),
      status: 'Note: E4\nSelection: [2, 3, 8, 13, 17, 19]',
      selection: [2, 3, 8, 13, 17, 19],
    },
    {
      name: 'a click beside every key changes nothing',
      run: () => click(5, 5),
      status: 'Note: E4\nSelection: [2, 3, 8, 13, 17, 19]',
      selection: [2, 3, 8, 13, 17, 19],
    },
    {
      name: 'an unbound key keeps the selection',
      run: () => {
        setNote('G9');
        noteFieldSettled(win);
      },
      status: 'Note: G9\nNo entry in JSON. Current selection: [2, 3, 8, 13, 17, 19]',
      selection: [2, 3, 8, 13, 17, 19],
    },
    {
      name: 'Save with an empty note',
      run: () => {
        setNote('');
        saveNote(win);
      },
      status: 'Error: empty note.',
    },
    {
      name: 'clicks with no note name it "(vide)"',
      run: () => {
        selected.clear();
        click(...KEY8);
        click(...KEY3);
      },
      status: 'Note: (vide)\nSelection: [3, 8]',
      selection: [3, 8],
    },
    {
      name: 'Save binds the typed note to the sorted keys',
      run: () => {
        setNote('g9');
        saveNote(win);
      },
      status: 'Saved: G9 -> [3, 8]',
      selection: [3, 8],
    },
  ];
  for (const s of steps) {
    await t.test(s.name, () => {
      s.run();
      assert.equal(status(), s.status);
      if (s.selection) {
        assert.deepEqual(
          [...selected].sort((a, b) => a - b),
          s.selection,
        );
      }
    });
  }
  assert.deepEqual(noteMap.G9, [3, 8]);
  assert.deepEqual(noteMapRaw.G9, [3, 8]);
  page.close();
});

test('Save stores the normalised key in both forms; a raw key written differently stays', () => {
  const { page, win, setNote, click } = editorPage();
  assert.equal(importBindingText(win, '{"e4": [2, 3], "A2": [3, 24]}'), true);
  setNote('e4');
  noteFieldSettled(win);
  click(...KEY8);
  saveNote(win);
  assert.deepEqual(noteMapRaw, { e4: [2, 3], A2: [3, 24], E4: [2, 3, 8] });
  assert.deepEqual(noteMap.E4, [2, 3, 8]);
  rebuildNormalizedMap(noteMapRaw);
  assert.deepEqual(noteMap.E4, [2, 3, 8], 'the later raw key wins a rebuild');
  page.close();
});

test('binding import: what a file may hold', async (t) => {
  const { page, win, status, setNote } = editorPage();
  const cases = [
    {
      name: 'an object replaces the binding and reloads the typed note',
      text: '{"C4": [8, 99], "x": 3}',
      note: 'c4',
      ok: true,
      raw: { C4: [8, 99], x: 3 },
      map: { C4: [8] },
      status: 'Note: C4\nLoaded from JSON -> [8]',
    },
    {
      name: 'a JSON array gives an empty binding',
      text: '[[1, 2], [3]]',
      ok: true,
      raw: [[1, 2], [3]],
      map: {},
      status: 'Binding JSON imported. Enter a note to load its selection.',
    },
    {
      name: 'null is refused and the binding stays',
      text: 'null',
      ok: false,
      raw: [[1, 2], [3]],
      map: {},
      status: 'Binding JSON import failed: Invalid JSON',
    },
    {
      name: 'a number is refused',
      text: '42',
      ok: false,
      raw: [[1, 2], [3]],
      map: {},
      status: 'Binding JSON import failed: Invalid JSON',
    },
    {
      name: 'text that is not JSON reports the parser',
      text: '{"C4": [8,',
      ok: false,
      raw: [[1, 2], [3]],
      map: {},
      status: /^Binding JSON import failed: .*JSON/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      setNote(c.note ?? '');
      assert.equal(importBindingText(win, c.text), c.ok);
      assert.deepEqual(noteMapRaw, c.raw);
      assert.deepEqual(noteMap, c.map);
      if (c.status instanceof RegExp) assert.match(status(), c.status);
      else assert.equal(status(), c.status);
    });
  }
  page.close();
});

test('a binding object applied by name is copied and named on the file line', async () => {
  const { page, win } = editorPage();
  const preset = { D4: [2, 3] };
  assert.equal(await applyCarnettoJsonObject(win, preset, 'My Sax'), true);
  preset.D4.push(8);
  assert.deepEqual(noteMapRaw, { D4: [2, 3] });
  const line = win.document.getElementById('importJsonName');
  assert.equal(line.textContent, 'My Sax');
  assert.equal(line.dataset.empty, '0');
  assert.equal(await applyCarnettoJsonObject(win, 'text'), false);
  assert.deepEqual(noteMapRaw, { D4: [2, 3] });
  page.close();
});

test('binding export: a download without a host, the save dialog alone under the host', async (t) => {
  // The host's save dialog answers the name offered (saved) or nothing (cancelled).
  const setup = (host) => {
    const { page, win } = editorPage();
    const downloads = [];
    win.HTMLAnchorElement.prototype.click = function click() {
      downloads.push(this.download);
    };
    const saver =
      host && createFakeHost({ save: (options) => (host.answer ? `/exports/${options.defaultPath}` : null) });
    if (saver) Object.assign(win, saver.globals);
    installHostSave(win);
    return { page, win, downloads, saver };
  };
  await t.test('no host: a download of the raw binding, region 24 kept', async () => {
    const { page, win, downloads } = setup(null);
    assert.equal(await exportBinding(win), true);
    assert.deepEqual(downloads, ['note_to_regions.json']);
    page.close();
  });
  for (const answer of [true, false]) {
    await t.test(`host answers ${answer}: no download`, async () => {
      const { page, win, downloads, saver } = setup({ answer });
      const saving = exportBinding(win);
      await page.clock.advance(200);
      assert.equal(await saving, answer);
      assert.deepEqual(downloads, []);
      assert.deepEqual(
        saver.dialogs.map((d) => [d.options.defaultPath, d.options.filters[0].name]),
        [['note_to_regions.json', 'JSON']],
      );
      const text = saver.files.get('/exports/note_to_regions.json');
      if (answer) {
        assert.deepEqual(JSON.parse(text).A2, [3, 4, 8, 13, 17, 19, 21, 23, 24]);
        assert.match(text, /^\{\n {2}"A2": \[\n/);
      } else assert.equal(text, undefined);
      page.close();
    });
  }
});

test('a dock change reads the Instrument Setup window once, at the next frame, not in the middle of the change', async (t) => {
  const page = createPageWindow({ body: PAGE_BODY });
  t.after(() => page.close());
  const { win, clock } = page;
  watchMode(win);
  await clock.advance(50);
  const popup = win.document.getElementById('carnettoPopup');
  const computed = win.getComputedStyle;
  let reads = 0;
  win.getComputedStyle = (el, ...rest) => {
    if (el === popup) reads += 1;
    return computed.call(win, el, ...rest);
  };
  for (let i = 0; i < 3; i += 1) win.dispatchEvent(new win.Event('tv:dock-layout-changed'));
  assert.equal(reads, 0, 'none while the change runs');
  await clock.advance(16);
  assert.equal(reads, 1, 'one for the three changes, at the frame');
});
