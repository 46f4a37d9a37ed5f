import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compareNotesByColor, displayName, sortedNotes, sortedNotesByColor } from '../../src/grid/names.js';
import { invertBrightnessContrastHue180, parseColour } from '../../src/grid/colours.js';
import { editingPage, placeAt } from '../editing/support/page.mjs';
import { canvasUnits } from '../../src/sequence/canvas_units.js';
import { pressedKeyFill } from '../../src/core/notes_grid.js';

test('display names: naming, octave display and keys of another shape', async (t) => {
  const cases = [
    ['C4 with middle C = C4', 'C4', { offset: 1 }, 'C5'],
    ['C4 with middle C = C3', 'C4', { offset: 0 }, 'C4'],
    ['French naming', 'D#4', { naming: 'fr', offset: 1 }, 'Ré#5'],
    ['French Sol and a flat', 'Gb3', { naming: 'fr', offset: 0 }, 'Solb3'],
    ['a negative octave', 'A-1', { offset: 1 }, 'A0'],
    ['not a note', 'x', { offset: 1 }, 'x'],
    ['lower-case letters are not names', 'c4', { offset: 1 }, 'c4'],
  ];
  for (const [name, key, opts, want] of cases) await t.test(name, () => assert.equal(displayName(key, opts), want));
});

test('sorting: scale order, colour order, and keys of another shape last', () => {
  assert.deepEqual(sortedNotesByColor(['D3', 'C#4', 'C4', 'C3']), ['C3', 'C4', 'C#4', 'D3']);
  assert.deepEqual(sortedNotes(['C4', 'B3', 'Bb3', 'zz', 'A#3', 'C#4']), ['A#3', 'Bb3', 'B3', 'C4', 'C#4', 'zz']);
  assert.ok(compareNotesByColor('?', 'B9') > 0, 'a key without a letter ranks after every letter');
});

test('the dark-mode compensation undoes brightness, contrast, hue and inversion in turn', async (t) => {
  const cases = [
    ['grey: brightness and contrast only', { r: 128, g: 128, b: 128 }, { r: 152, g: 152, b: 152 }],
    ['red: the hue turns to cyan before the inversion', { r: 255, g: 0, b: 0 }, { r: 255, g: 14, b: 14 }],
    ['black turns white, for the filter to invert it back', { r: 0, g: 0, b: 0 }, { r: 255, g: 255, b: 255 }],
  ];
  for (const [name, rgb, want] of cases) {
    await t.test(name, () => assert.deepEqual(invertBrightnessContrastHue180(rgb), want));
  }
  assert.deepEqual(parseColour('#ff8000'), { r: 255, g: 128, b: 0, a: 0.34 });
  assert.deepEqual(parseColour('rgb(1, 2, 3)', { defaultAlpha: 0.34 }), { r: 1, g: 2, b: 3, a: 0.34 });
  assert.equal(parseColour('hsl(1, 2%, 3%)'), null);
});

test('note colours: the player colour of a key wins over its letter, and pressed keys take its RGB', () => {
  const p = editingPage();
  p.win.document.body.classList.remove('dark');
  assert.deepEqual(p.win.noteTileBaseColor('C4'), { r: 34, g: 197, b: 94, a: 0.22 });
  // A letter colour chosen in the colour menu (an inline custom property) is seen at the next read.
  p.win.document.body.style.setProperty('--noteC-bg', 'rgba(1, 2, 3, 0.5)', 'important');
  assert.deepEqual(p.win.noteTileBaseColor('C4'), { r: 1, g: 2, b: 3, a: 0.5 });
  p.win.document.body.style.removeProperty('--noteC-bg');
  assert.deepEqual(p.win.noteTileBaseColor('C4'), { r: 34, g: 197, b: 94, a: 0.22 });
  p.win.__qb_noteTouchOverrides = { C4: '#102030' };
  assert.deepEqual(p.win.noteTileBaseColor('c4'), { r: 16, g: 32, b: 48, a: 0.34 });
  assert.equal(p.win.pressedKeyFillStyle('C4'), 'rgba(16,32,48,0.85)');
  assert.equal(p.win.pressedKeyFillStyle('C4', 1.18), 'rgba(16,32,48,1)');
  assert.equal(p.win.pressedKeyFillStyle('?'), 'rgba(0,0,0,1)');
  assert.equal(pressedKeyFill(p.win, 'C4'), 'rgba(16,32,48,0.85)', 'the fingering chart asks the grid the same');
  p.close();
});

const buttons = (p) => [...p.$('notesBox').querySelectorAll('.note-item')];

/** The tones the note preview starts from now on, as [sounding key, stopped] (the page's alto sounds 3 keys up). */
function heldTones(p) {
  const from = p.ctx.nodes.length;
  return () =>
    p.ctx.nodes
      .slice(from)
      .filter((n) => n.kind === 'oscillator')
      .map((osc) => [Math.round(69 + 12 * Math.log2(osc.frequency.value / 440)), osc.stoppedAt !== undefined]);
}

test('the grid shows the map up to A5 on alto, every key on tenor, in the chosen naming and order', () => {
  const p = editingPage();
  const keys = () => buttons(p).map((b) => b.dataset.note);
  assert.ok(keys().includes('A5') && !keys().includes('A#5'), 'alto stops at A5');
  assert.equal(keys()[0].charAt(0), 'C', 'colour order by default: the C keys first');
  p.$('saxKeySettings').value = 'tenor';
  p.$('saxKeySettings').dispatchEvent(new p.win.Event('change'));
  assert.ok(
    keys().some((k) => p.win.noteNameToMidi(k) > 81),
    'tenor shows keys above A5',
  );
  p.$('notesSortMode').value = 'default';
  p.$('notesSortMode').dispatchEvent(new p.win.Event('change'));
  assert.deepEqual(keys(), sortedNotes(keys()));
  const c4 = () => buttons(p).find((b) => b.dataset.note === 'C4');
  assert.equal(c4().textContent, 'C5', 'middle C = C4 by default');
  p.$('octaveDisplayMode').value = 'yds';
  p.$('octaveDisplayMode').dispatchEvent(new p.win.Event('change'));
  assert.equal(p.local.getItem('tvOctaveDisplayMode'), 'yds');
  assert.equal(c4().textContent, 'C4');
  p.$('noteNaming').value = 'fr';
  p.$('noteNaming').dispatchEvent(new p.win.Event('change'));
  assert.equal(c4().textContent, 'Do4');
  p.close();
});

test('a press selects and sounds the note until release; 7 px stays a press, 8 px becomes a drag', async (t) => {
  for (const [name, dx, dragged] of [
    ['7 px', 7, false],
    ['8 px', 8, true],
  ]) {
    await t.test(name, () => {
      const p = editingPage();
      const btn = buttons(p).find((b) => b.dataset.note === 'E4');
      const tones = heldTones(p);
      p.pointer('pointerdown', btn, 100, 100);
      assert.ok(btn.classList.contains('qb-hold'));
      assert.equal(p.$('notesBox').__qbActiveNoteKey, 'E4');
      assert.deepEqual(tones(), [[p.win.noteNameToMidi('E4') + 3, false]], 'E4 sounds, on the alto');
      p.pointer('pointermove', p.win.document, 100 + dx, 100);
      assert.equal(btn.classList.contains('qb-hold'), !dragged);
      assert.equal(Boolean(p.win.document.querySelector('.qbNoteDragGhost')), dragged);
      assert.deepEqual(
        tones().map(([, stopped]) => stopped),
        [dragged],
        'a drag silences the tone',
      );
      p.pointer('pointerup', p.win.document, 100 + dx, 100);
      assert.deepEqual(tones(), [[p.win.noteNameToMidi('E4') + 3, true]], 'the release stops the tone');
      assert.equal(p.win.document.querySelector('.qbNoteDragGhost'), null);
      p.close();
    });
  }
});

test('a press between buttons plays the nearest one; a relabelled button keeps its key', () => {
  const p = editingPage();
  const [a, b] = buttons(p);
  placeAt(a, { left: 0, top: 0, width: 40, height: 30 });
  placeAt(b, { left: 50, top: 0, width: 40, height: 30 });
  for (const other of buttons(p).slice(2)) placeAt(other, { left: 1000, top: 1000, width: 40, height: 30 });
  b.textContent = 'My note';
  b.dataset.qbNoteOriginal = b.dataset.note;
  const tones = heldTones(p);
  p.pointer('pointerdown', p.$('notesBox'), 62, 10);
  p.pointer('pointerup', p.win.document, 62, 10);
  assert.deepEqual(tones(), [[p.win.noteNameToMidi(b.dataset.note) + 3, true]]);
  assert.ok(b.classList.contains('active'));
  p.close();
});

function dragNote(p, key, [x, y]) {
  const btn = buttons(p).find((b) => b.dataset.note === key);
  p.pointer('pointerdown', btn, 5, 5);
  p.pointer('pointermove', p.win.document, x, y);
  p.pointer('pointerup', p.win.document, x, y);
}

test('dropping a grid note: after a tile, after the last tile, on the background, and outside', () => {
  const p = editingPage();
  p.show('C4 D4 E4');
  p.measure();
  dragNote(p, 'G4', p.tileCentre(0));
  assert.deepEqual(p.notes(), [
    ['C4', 0, 216],
    ['G4', 216, 216],
    ['D4', 470, 216],
    ['E4', 724, 216],
  ]);
  assert.equal(p.$('noteSequence').value, 'C4 G4 D4 E4');
  p.measure();
  dragNote(p, 'A4', p.tileCentre(3));
  assert.deepEqual(p.notes().at(-1), ['A4', 940, 216], 'after the last tile with its length');
  p.measure();
  const { w, h } = canvasUnits(p.$('cv'));
  dragNote(p, 'B4', [w - 2, h + 100]);
  assert.deepEqual(p.notes().at(-1), ['B4', 1156, 216], 'the background of the viewer appends');
  dragNote(p, 'B4', [w + 500, 10]);
  assert.equal(p.notes().length, 6, 'outside the viewer nothing');
  p.close();
});

test('hand entry: the first note dropped on the empty creation view, then the focus follows the new tile', () => {
  const p = editingPage();
  p.win.__tvSetMidiSource('manual');
  p.show('');
  assert.deepEqual(p.win.lastSeqItems, []);
  p.measure();
  placeAt(p.$('canvasWrap'), { width: 800, height: 600 });
  dragNote(p, 'F4', [300, 300]);
  assert.deepEqual(p.notes(), [['F4', 0, 216]]);
  p.measure();
  dragNote(p, 'G4', p.tileCentre(0));
  assert.deepEqual(
    p.notes().map((n) => n[0]),
    ['F4', 'G4'],
  );
  assert.equal(p.win.__tvVezezoDoriLiveFocusIdx, 1);
  assert.equal(p.win.__tvVezezoDoriGridDragActive, false, 'the lock is released');
  p.close();
});
