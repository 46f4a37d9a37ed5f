import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sequencePage } from './support/page.mjs';
import { cinemaFraming } from '../../src/sequence/framing.js';
import { setConfirmDialog } from '../../src/core/ask.js';

const timing = (items) => items.map((i) => [i.note, i.startTicks, i.durTicks]);

test('showing typed notes without a MIDI file gives timed tiles on the default grid', async () => {
  const p = sequencePage();
  p.show('C4 D4 zz E4');
  assert.equal(p.win.__viewerMode, 'sequence');
  assert.deepEqual(timing(p.win.lastSeqItems), [
    ['C4', 0, 216],
    ['D4', 254, 216],
    ['E4', 508, 216],
  ]);
  assert.equal(p.statuses.at(-1), 'Sequence shown (3): C4 D4 E4');
  assert.equal(p.win.midiData._virtual, true);
  p.win.lastSeqItems[1].startTicks = 300;
  p.win.rerenderAfterEdit(1);
  p.show('C4 D4 E4');
  assert.deepEqual(
    timing(p.win.lastSeqItems).map((r) => r[1]),
    [0, 254, 508],
    'showing again restores the default spacing',
  );
  p.close();
});

test('a validated track keeps its timing under new keys of the same count; another count gives a plain list', () => {
  const p = sequencePage();
  p.win.midiData = { ppq: 480, tempoUs: 500000, tracks: [{ name: 'Lead', notes: [], durationTicks: 2000 }] };
  p.win.midiSeqDetailed = [
    { note: 'C4', startTicks: 960, durTicks: 100 },
    { note: 'D4', startTicks: 1100, durTicks: 200 },
  ];
  p.show('E4 F4');
  assert.deepEqual(timing(p.win.lastSeqItems), [
    ['E4', 960, 100],
    ['F4', 1100, 200],
  ]);
  p.show('E4 F4 G4');
  assert.deepEqual(p.win.lastSeqItems, ['E4', 'F4', 'G4']);
  assert.deepEqual(p.win.lastSeqStartTicksDense, [960, 1100, null], 'tiles take their onsets by index');
  p.close();
});

test('the empty creation view and the refusals of the opening', () => {
  const p = sequencePage();
  p.win.applySequenceRenderFromTextarea({ allowEmpty: false });
  assert.equal(p.statuses.at(-1), 'No valid notes in the sequence (drag notes from the grid or type them).');
  p.show('');
  assert.equal(
    p.statuses.at(-1),
    'Mode création (vide). Dépose une note sur le fond pour l’ajouter, puis sur une vignette pour insérer.',
  );
  assert.deepEqual(p.win.lastSeqItems, []);
  assert.equal(p.win.midiSeqDetailed, p.win.lastSeqItems);
  assert.equal(p.win.sequenceMode, true);
  p.close();
});

test('a note dropped on the viewer follows the last note with the same length', () => {
  const p = sequencePage();
  p.show('C4 D4');
  p.win.lastSeqItems[1].durTicks = 400;
  const drop = new p.win.Event('drop', { bubbles: true, cancelable: true });
  drop.dataTransfer = { getData: () => ' g4 ' };
  p.$('canvasWrap').dispatchEvent(drop);
  assert.deepEqual(timing(p.win.lastSeqItems), [
    ['C4', 0, 216],
    ['D4', 254, 400],
    ['G4', 654, 400],
  ]);
  assert.equal(p.$('noteSequence').value, 'C4 D4 G4');
  p.close();
});

test('Play-mode framing by viewer height', () => {
  const cases = [
    [600, 49, 0.83667],
    [300, 34, 0.77333],
    [1000, 76, 0.848],
    [0, 34, 0.94],
  ];
  for (const [h, inset, scale] of cases) {
    const got = cinemaFraming(h);
    assert.equal(got.inset, inset, `h=${h}`);
    assert.equal(got.scaleY.toFixed(5), scale.toFixed(5), `h=${h}`);
  }
});

test('switching modes: text, note label, dock and a redraw two frames later', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4');
  p.$('seqChainModeSwitch').checked = true;
  p.$('seqChainModeSwitch').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  assert.equal(p.win.getSeqChainMode(), 'snap');
  assert.equal(p.$('seqChainModeText').textContent, 'Grid Mode');
  assert.equal(p.$('seqNoteLabel').style.display, 'none');
  assert.equal(p.win.document.body.classList.contains('tvDockCollapsed'), true);
  assert.equal(p.win.localStorage.getItem('tvDockManualStateV2'), 'collapse');
  assert.notEqual(p.win.__tvSnapWindowActive, true, 'not redrawn yet');
  await p.clock.advance(40);
  assert.equal(p.win.__tvSnapWindowActive, true);
  assert.equal(p.win.__tvSeqModeSwitchingUntil, 0);
  p.win.showViewerHome();
  assert.equal(p.win.getSeqChainMode(), 'follow', 'Home puts the viewer back in Learn mode');
  assert.equal(p.$('seqChainModeText').textContent, 'Play Mode');
  p.close();
});

test('clearing in hand entry keeps an empty creation view; elsewhere it returns Home', async () => {
  const p = sequencePage();
  p.win.showNewGridFromHome();
  p.show('C4 D4');
  assert.equal(p.win.__tvCurrentMidiSource, 'manual');
  p.$('eraseSequence').click();
  assert.equal(p.confirms.at(-1).text, 'Confirmer l’effacement de l’enchaînement ?');
  p.confirms.at(-1).onOk();
  assert.equal(p.win.__viewerMode, 'sequence');
  assert.equal(p.win.__tvCurrentMidiSource, 'manual');
  assert.deepEqual(p.win.lastSeqItems, []);
  p.win.__tvSetMidiSource('import');
  p.show('C4');
  p.win.__carnettoLang = 'en';
  p.$('eraseSequence').click();
  assert.equal(p.confirms.at(-1).text, 'Clear the chain sequence?');
  p.confirms.at(-1).onOk();
  await p.clock.advance(60);
  assert.equal(p.win.__viewerMode, 'home');
  assert.equal(p.win.lastSeqItems, null);
  assert.equal(p.$('noteSequence').value, '');
  assert.equal(p.win.sequenceMode, false);
  p.close();
});

test("without the page's own dialog, the questions before a deletion never reach the web view's confirm", async () => {
  const p = sequencePage();
  const asked = [];
  const logged = [];
  setConfirmDialog(p.win, null);
  p.win.confirm = (text) => asked.push(text) > 0;
  p.win.__HOST__ = { log: { warn: (text) => logged.push(text) } };
  const cases = [
    ['Clear sequence', () => p.$('eraseSequence').click()],
    ['new grid from Home', () => p.win.showNewGridFromHome()],
  ];
  for (const [name, act] of cases) {
    p.show('C4 D4');
    act();
    await p.clock.advance(200);
    assert.deepEqual(asked, [], name);
    assert.deepEqual(
      p.win.lastSeqItems.map((it) => it.note),
      ['C4', 'D4'],
      `${name}: nothing deleted`,
    );
  }
  assert.equal(logged.length, 1, 'the same question within a second is written once');
  assert.match(logged[0], /^\[page\] no confirmation dialog to ask "Confirmer l’effacement/);
  await p.clock.advance(1000);
  p.$('eraseSequence').click();
  assert.equal(logged.length, 2, 'a second later it is written again, with the count of those held back');
  assert.match(logged[1], /nothing was done \(and 1 more like it\)$/);
  p.close();
});

test('a forced return to Learn mode is handled once, and again at the next step', async () => {
  const p = sequencePage();
  p.show('C4 D4 E4');
  p.$('seqChainModeSwitch').checked = true;
  p.$('seqChainModeSwitch').dispatchEvent(new p.win.Event('change', { bubbles: true }));
  await p.clock.advance(40);
  let layouts = 0;
  p.win.addEventListener('tv:dock-layout-changed', () => {
    layouts += 1;
  });
  p.win.__forceLearnMode();
  assert.equal(p.win.getSeqChainMode(), 'follow');
  assert.equal(p.win.document.body.classList.contains('tvDockCollapsed'), false);
  assert.equal(layouts, 1, 'the switch and its select told of one change');
  await p.clock.advance(40);
  const settled = layouts;
  p.win.__forceLearnMode();
  assert.equal(layouts, settled + 1, 'a later step is handled anew');
  p.close();
});
