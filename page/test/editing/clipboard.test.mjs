import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editingPage } from './support/page.mjs';

const LINE = [
  ['C4', 0, 480],
  ['D4', 480, 480],
  ['E4', 960, 480],
  ['F4', 1440, 480],
  ['G4', 1920, 480],
];

test('copy one tile and paste it after another: the note starts where that tile ends and becomes the selection', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.win.lastSeqItems[0].durTicks = 240;
  p.click(0);
  p.key('c', { ctrlKey: true });
  assert.deepEqual(p.win.__seqSelClip, {
    items: [{ note: 'C4', durTicks: 240, relStart: 0, vib: null }],
    totalDur: 240,
  });
  p.rightClick(2);
  p.$('seqPasteSelectionAfter').click();
  assert.deepEqual(p.notes().slice(2), [
    ['E4', 960, 480],
    ['C4', 1440, 240],
    ['F4', 1680, 480],
    ['G4', 2160, 480],
  ]);
  assert.deepEqual(p.selected(), [3]);
  p.close();
});

test('a copy of several tiles keeps their spacing; its span moves the following tiles', () => {
  const p = editingPage();
  p.showTimed([
    ['C4', 100, 50],
    ['D4', 400, 100],
    ['E4', 900, 100],
    ['F4', 1100, 100],
  ]);
  p.win.seqAnchorStartTicks = 100;
  p.win.__setSelectionRange(0, 1);
  p.key('c', { ctrlKey: true });
  assert.equal(p.win.__seqSelClip.totalDur, 400);
  assert.deepEqual(
    p.win.__seqSelClip.items.map((i) => [i.note, i.relStart, i.durTicks]),
    [
      ['C4', 0, 50],
      ['D4', 300, 100],
    ],
  );
  p.win.__clearMultiSelection();
  assert.equal(p.win.__pasteSelectionAfterIdx(2), true);
  assert.deepEqual(p.notes(), [
    ['C4', 100, 50],
    ['D4', 400, 100],
    ['E4', 900, 100],
    ['C4', 1000, 50],
    ['D4', 1300, 100],
    ['F4', 1500, 100],
  ]);
  assert.deepEqual(p.selected(), [3, 4]);
  p.close();
});

test('a paste after a tile drops the copied vibrato; a paste after a selection keeps it', () => {
  const p = editingPage();
  p.showTimed(LINE);
  const vib = { on: true, tailMs: 200, rateHz: 6, depthCents: 20 };
  p.win.lastSeqItems[0].vib = vib;
  p.win.__setSelectionRange(0, 1);
  p.key('c', { ctrlKey: true });
  p.win.__pasteSelectionAfterIdx(4);
  assert.equal(p.win.lastSeqItems[5].vib, undefined);
  p.win.__setSelectionRange(0, 1);
  p.rightClick(1);
  p.$('seqMultiPaste').click();
  assert.deepEqual(p.win.lastSeqItems[2].vib, vib);
  p.close();
});

test("the menu's Paste is guarded against a double press: 100 ms apart pastes once, 150 ms twice", async (t) => {
  for (const [name, gap, pastes] of [
    ['100 ms', 100, 1],
    ['150 ms', 150, 2],
  ]) {
    await t.test(name, async () => {
      const p = editingPage();
      p.showTimed(LINE);
      p.rightClick(0);
      p.$('seqCopyNote').click();
      assert.equal(p.$('seqCopyNote').textContent, 'Copied');
      assert.equal(p.$('seqCopyPasteRow').classList.contains('onlyCopy'), false, 'Paste shows at once');
      p.$('seqPasteSelectionAfter').click();
      await p.clock.advance(gap);
      p.$('seqPasteSelectionAfter').click();
      assert.equal(p.win.lastSeqItems.length, LINE.length + pastes);
      await p.clock.advance(700);
      assert.equal(p.$('seqCopyNote').textContent, 'Copy');
      p.close();
    });
  }
});

test('undo: 31 edits keep the last 30, an unchanged list adds nothing, and undo gives the onsets back exactly', () => {
  const p = editingPage();
  p.showTimed(LINE);
  const undo = p.win.__qbUndo;
  for (let i = 0; i < 31; i++) {
    p.win.lastSeqItems[0].durTicks = 100 + i;
    undo.push(`edit ${i}`);
  }
  assert.equal(undo.stack.length, 30);
  assert.equal(undo.stack[0].reason, 'edit 1');
  undo.push('same again');
  assert.equal(undo.stack.length, 30, 'a snapshot equal to the top is not pushed');
  undo.stack.length = 0;
  p.win.lastSeqItems[0].durTicks = 480;
  p.rightClick(1);
  p.$('seqBlankMs').value = '500';
  p.$('seqBlankBefore').click();
  assert.deepEqual(p.notes()[1], ['D4', 960, 480]);
  p.key('Escape');
  assert.equal(p.key('z', { ctrlKey: true }), true);
  assert.deepEqual(p.notes(), LINE);
  assert.equal(p.key('z', { ctrlKey: true }), false, 'nothing left to undo');
  p.close();
});

test('undo forgets the earlier piece when another is loaded or the sequence is cleared; the clipboard stays', () => {
  const p = editingPage();
  p.showTimed(LINE);
  p.click(0);
  p.key('Delete');
  assert.equal(p.win.__qbUndo.stack.length, 1);
  p.key('c', { ctrlKey: true });
  p.win.__qbEraseSequenceImpl();
  assert.equal(p.win.__qbUndo.stack.length, 0);
  assert.ok(p.win.__seqSelClip.items.length > 0);
  p.close();
});

test('shortcut routing', async (t) => {
  const cases = [
    [
      'Ctrl+A selects every tile',
      (p) => {
        assert.equal(p.key('a', { ctrlKey: true }), true);
        assert.deepEqual(p.selected(), [0, 1, 2, 3, 4]);
        assert.equal(p.win.__seqSel.anchor, 0);
        assert.equal(p.win.seqSelectedIndex, 4);
      },
    ],
    [
      'Delete with no selection deletes the last pressed tile',
      (p) => {
        p.win.__clearAllMultiSelection();
        p.mouse('mousedown', p.$('cv'), ...p.tileCentre(3));
        p.key('Delete');
        assert.deepEqual(
          p.notes().map((n) => n[0]),
          ['C4', 'D4', 'E4', 'G4'],
        );
      },
    ],
    [
      'Delete with one selected tile deletes it',
      (p) => {
        p.click(1);
        p.key('Backspace');
        assert.deepEqual(
          p.notes().map((n) => n[0]),
          ['C4', 'E4', 'F4', 'G4'],
        );
      },
    ],
    [
      'Delete with several selected deletes the selection',
      (p) => {
        p.win.__setSelectionRange(1, 3);
        p.key('Del');
        assert.deepEqual(p.notes(), [
          ['C4', 0, 480],
          ['G4', 480, 480],
        ]);
      },
    ],
    [
      "Delete while the menu is open removes the menu's tile",
      (p) => {
        p.click(1);
        p.rightClick(4);
        p.key('Delete');
        assert.deepEqual(
          p.notes().map((n) => n[0]),
          ['C4', 'D4', 'E4', 'F4'],
        );
      },
    ],
    [
      "Ctrl+V with the menu open pastes after the menu's tile, whatever is selected",
      (p) => {
        p.click(0);
        p.key('c', { ctrlKey: true });
        p.win.__setSelectionRange(3, 4);
        p.rightClick(1);
        p.key('v', { ctrlKey: true });
        assert.deepEqual(
          p.notes().map((n) => n[0]),
          ['C4', 'D4', 'C4', 'E4', 'F4', 'G4'],
        );
      },
    ],
    [
      "Ctrl+C inside a number field is the field's own copy",
      (p) => {
        p.rightClick(0);
        p.$('seqDurMs').focus();
        assert.equal(p.key('c', { ctrlKey: true }, p.$('seqDurMs')), false);
        assert.equal(p.win.__seqSelClip, undefined);
      },
    ],
    [
      'Ctrl+C outside the sequence view leaves the browser its copy',
      (p) => {
        p.click(0);
        p.win.exitSequenceMode();
        assert.equal(p.key('c', { ctrlKey: true }), false);
        assert.equal(p.win.__seqSelClip, undefined);
      },
    ],
  ];
  for (const [name, run] of cases) {
    await t.test(name, () => {
      const p = editingPage();
      p.showTimed(LINE);
      run(p);
      p.close();
    });
  }
});
