import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage, placeAt } from './support/page.mjs';
import { newLoopState, setLoopFromSelection } from '../../src/practice/loop.js';
import { statusLines } from '../support/status.mjs';
import { recordingContext } from '../sequence/support/page.mjs';
import { DATA } from '../../src/fingering/chart.js';

const LINE = [
  ['C4', 0, 480],
  ['D4', 480, 480],
  ['E4', 960, 480],
  ['F4', 1440, 480],
  ['G4', 1920, 480],
];
const open = (p) => p.$('seqCtxMenu').getAttribute('aria-hidden') === 'false';
const setField = (p, id, value, event = 'change') => {
  p.$(id).value = String(value);
  p.$(id).dispatchEvent(new p.win.Event(event));
};
const enter = (p, id) =>
  p.$(id).dispatchEvent(new p.win.KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));

test('duration: a shorter tile pulls every later tile back, and the old length puts them back', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.rightClick(2);
  const ms480 = Number(p.$('seqDurMs').value);
  assert.equal(ms480, p.win.ticksToMs(480));
  p.$('seqDurMs').value = String(p.win.ticksToMs(240));
  enter(p, 'seqDurMs');
  assert.deepEqual(p.notes().slice(2), [
    ['E4', 960, 240],
    ['F4', 1200, 480],
    ['G4', 1680, 480],
  ]);
  p.$('seqDurMs').value = String(ms480);
  enter(p, 'seqDurMs');
  assert.deepEqual(p.notes(), LINE);
  assert.ok(open(p), 'the menu stays open on its tile');
  p.$('seqDurMs').value = '10';
  p.key('Escape');
  p.$('seqDurMs').dispatchEvent(new p.win.Event('blur'));
  assert.deepEqual(p.notes(), LINE, 'a value abandoned with Escape is not applied');
  p.close();
});

test('vibrato: off is stored as zeros; reopened, the fields show their lower bounds, which switching on applies', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.win.lastSeqItems[1].vib = { on: true, tailMs: 200, rateHz: 6, depthCents: 20 };
  p.rightClick(1);
  assert.equal(p.$('seqVibEnable').checked, true);
  p.$('seqVibEnable').checked = false;
  p.$('seqVibEnable').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual(p.win.lastSeqItems[1].vib, { on: false, tailMs: 0, rateHz: 0, depthCents: 0 });
  assert.equal(p.win.__qbUndo.stack.at(-1).reason, 'vibrato');
  p.key('Escape');
  p.rightClick(1);
  assert.deepEqual(
    ['seqVibTailMs', 'seqVibRateHz', 'seqVibDepthCents'].map((id) => p.$(id).value),
    ['20', '0.1', '1'],
  );
  p.$('seqVibEnable').checked = true;
  p.$('seqVibEnable').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual(p.win.lastSeqItems[1].vib, { on: true, tailMs: 20, rateHz: 0.1, depthCents: 1 });
  p.close();
});

test('replace: a note missing from the list shows the first entry; leaving the list for the menu applies it, closing does not', () => {
  const p = editingPage();
  p.showTimed([
    ['C4', 0, 480],
    ['x9', 480, 480],
  ]);
  p.rightClick(1);
  const first = p.$('seqReplaceSel').options[0].value;
  assert.equal(p.$('seqReplaceSel').value, first);
  p.key('Escape');
  p.$('seqReplaceSel').dispatchEvent(new p.win.Event('blur'));
  assert.equal(p.win.lastSeqItems[1].note, 'x9');
  p.rightClick(1);
  p.$('seqReplaceSel').dispatchEvent(new p.win.Event('blur'));
  assert.equal(p.win.lastSeqItems[1].note, first);
  setField(p, 'seqReplaceSel', 'G4');
  assert.equal(p.win.lastSeqItems[1].note, 'G4');
  assert.equal(p.$('seqCtxTitle').dataset.note, 'G4', 'the title shows the chosen note');
  p.close();
});

test('forms: the selection form only for a tile inside a selection of several in Learn mode', async (t) => {
  const cases = [
    ['inside the selection', (p) => p.win.__setSelectionRange(0, 4), 3, 'Selection (5)'],
    // The tile's F4 as the tiles name it (middle C = C4).
    ['outside the selection', (p) => p.win.__setSelectionRange(0, 2), 3, 'F5'],
    [
      'inside, in Play mode',
      (p) => {
        p.win.__setSelectionRange(0, 4);
        p.$('seqChainMode').value = 'snap';
      },
      3,
      'F5',
    ],
  ];
  for (const [name, prepare, idx, title] of cases) {
    await t.test(name, () => {
      const p = editingPage();
      p.showTimed(LINE);
      prepare(p);
      p.rightClick(idx);
      assert.equal(p.$('seqCtxTitle').textContent, title);
      assert.equal(p.$('seqMultiActions').style.display === 'none', title !== 'Selection (5)');
      p.close();
    });
  }
});

test('the menu opens at the pointer, kept 8 px inside the window', () => {
  const p = editingPage();
  p.showTimed(LINE);
  Object.assign(p.win, { innerWidth: 1000, innerHeight: 700 });
  placeAt(p.$('seqCtxMenu'), { width: 300, height: 260 });
  p.rightClick(0);
  const [x, y] = p.tileCentre(0);
  assert.deepEqual(
    [p.$('seqCtxMenu').style.left, p.$('seqCtxMenu').style.top],
    [`${Math.max(8, Math.min(x, 692))}px`, `${Math.max(8, Math.min(y, 432))}px`],
  );
  p.mouse('mousedown', p.win.document.body, 5, 5);
  assert.equal(open(p), false, 'a press outside closes it');
  p.close();
});

test("Set loop over a selection ends at the last tile's end even when an earlier one sounds longer; and deleting the only tile then undoing it", () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.win.loopState = newLoopState();
  const toggle = p.$('loopToggleBtn');
  p.win.__tvSetLoopFromSelection = (idxs) => setLoopFromSelection(p.win, idxs);
  p.win.lastSeqItems[2].durTicks = 4000;
  p.win.__setSelectionRange(1, 3);
  p.rightClick(2);
  p.$('seqMultiSetLoop').click();
  assert.equal(p.win.loopState.enabled, true);
  assert.deepEqual([p.win.loopState.startTicks, p.win.loopState.endTicks], [480, 1920]);
  assert.ok(Math.abs(p.win.loopState.end - (p.win.midiTicksToSeconds(1920) - 0.0005)) < 1e-9);
  assert.deepEqual([toggle.textContent, toggle.classList.contains('active')], ['on', true], 'the loop shows as on');
  assert.equal(open(p), false);
  p.close();

  const q = editingPage();
  q.showTimed([['C4', 0, 480]]);
  q.rightClick(0);
  q.$('seqDelete').click();
  assert.deepEqual(q.win.lastSeqItems, []);
  assert.equal(open(q), false);
  q.key('z', { ctrlKey: true });
  assert.deepEqual(q.notes(), [['C4', 0, 480]]);
  q.close();
});

test('on a list of plain note names only Delete note changes anything', () => {
  const p = editingPage();
  p.show('C4 D4 E4');
  p.win.lastSeqItems.splice(0, Infinity, 'C4', 'D4', 'E4');
  p.win.rerenderAfterEdit(0);
  p.measure();
  p.rightClick(1);
  enter(p, 'seqDurMs');
  p.$('seqBlankAfter').click();
  setField(p, 'seqReplaceSel', 'G4');
  p.$('seqVibEnable').checked = true;
  p.$('seqVibEnable').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual(p.win.lastSeqItems, ['C4', 'D4', 'E4']);
  p.$('seqDelete').click();
  assert.deepEqual(p.win.lastSeqItems, ['C4', 'E4']);
  p.close();
});

test('with the seek diagnostics on, deleting a tile writes its line with the fields it names', () => {
  const p = editingPage();
  p.showTimed(LINE);
  const lines = statusLines(p.win);
  p.win.__tvDbgSeekEnabled = true;
  p.rightClick(1);
  p.$('seqDelete').click();
  const line = lines.find((l) => l.includes('afterDelete')) ?? lines.join(' / ');
  assert.match(line, /^\[DBG\] seek:afterDelete sec=\S+ .*idx=1$/);
  p.close();
});

test("the menu's play button sounds the tile's note at the player's pitch", () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.rightClick(2);
  const from = p.ctx.nodes.length;
  p.$('seqCtxPlayNote').click();
  const keys = p.ctx.nodes
    .slice(from)
    .filter((n) => n.kind === 'oscillator')
    .map((osc) => Math.round(69 + 12 * Math.log2(osc.frequency.value / 440)));
  assert.ok(keys.length > 0, 'a tone starts');
  assert.ok(keys.includes(p.win.noteNameToMidi('E4') + 3), `E4 sounds 3 keys up on the alto: ${keys}`);
  p.close();
});

test("the menu's title names the tile's note as the tile's label does", async (t) => {
  const cases = [
    ['middle C = C4 (the default)', 'anglo', 'tomplay'],
    ['middle C = C3', 'anglo', 'yds'],
    ['French names', 'fr', 'tomplay'],
  ];
  for (const [name, naming, octaves] of cases) {
    await t.test(name, async () => {
      const p = editingPage();
      p.$('noteNaming').value = naming;
      p.$('octaveDisplayMode').value = octaves;
      const drawn = recordingContext(p.$('cv'));
      // One note on every tile: the context keeps labels by their x only.
      p.showTimed(LINE.map(([, at, len]) => ['E4', at, len]));
      await p.clock.advance(100);
      const tile = p.win.lastSeqPlacedByIdx[2];
      const label = drawn.labels.get(tile.x + DATA.W / 2);
      assert.ok(label, 'the tile has a label');
      p.rightClick(2);
      assert.equal(p.$('seqCtxTitle').textContent, label);
      p.close();
    });
  }
});
