import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { createHud, writeHud } from '../../src/live/hud.js';
import { emptyScoreState } from '../../src/live/scorer_math.js';
import { startPieceGrade } from '../../src/live/grade_page.js';
import { pieceFacts } from '../../src/live/piece_identity.js';
import { hooks, wrap as wrapView, wrapPoint } from '../../src/core/surface.js';
import { statusLines } from '../support/status.mjs';

const BODY = `<div class="vhRight"><div id="midiMeta"></div><div id="seqChainModeWrap"></div></div>
  <select id="midiSpeed"><option value="0.25">0.25</option><option value="0.5">0.5</option><option value="0.75">0.75</option><option value="1" selected>1</option></select>
  <select id="midiTrackSelect"><option value="0" selected>Lead</option></select>
  <input id="midiSeek" value="0">`;
const NOTES = ['C4', 'D4', 'E4'];

function setup() {
  const p = createPageWindow({ body: BODY });
  const { win } = p;
  const status = statusLines(win);
  // The player is stopped (a record without a run): its playhead is the seek slider's position.
  const seek = win.document.getElementById('midiSeek');
  const t = {
    set now(sec) {
      seek.value = String(sec);
    },
  };
  Object.assign(win, {
    __viewerMode: 'sequence',
    __tvCurrentMidiSource: 'import',
    __tvCurrentImportedStableHash: 'fnv32:00000001:len:5',
    lastSeqItems: NOTES,
    lastSeqStartSecDense: [0, 0.5, 1.0],
    midiPreviewState: {},
  });
  win.document.getElementById('midiSpeed').value = '1';
  createHud(win.document);
  const g = startPieceGrade(win);
  return { ...p, g, t, status };
}

/** Three perfect judgements; with `tickBetween` false they come without a grade tick in between, each written in a
 * task of its own as the scorer writes them. */
async function playPerfect(win, clock, t, { tickBetween = true } = {}) {
  const state = emptyScoreState();
  for (let i = 0; i < NOTES.length; i += 1) {
    t.now = i * 0.5;
    Object.assign(state, {
      score: state.score + 10,
      combo: state.combo + 1,
      lastResult: 'Perfect',
      lastResultNote: NOTES[i],
      feedbackSeq: i + 1,
    });
    writeHud(win.document, state, true);
    await (tickBetween ? clock.advance(120) : Promise.resolve());
  }
}

test('a perfect run at the hard speed fills the bar and stores the best', async () => {
  const { win, clock, t, local } = setup();
  await clock.advance(240);
  assert.equal(win.document.getElementById('tvPieceGradeWrap').nextElementSibling.id, 'seqChainModeWrap');
  assert.equal(win.document.getElementById('midiMeta').style.display, 'none');
  await playPerfect(win, clock, t);
  assert.equal(win.document.getElementById('tvPieceGradeScore').textContent, '31 / 31 pts · 10.0 / 10');
  assert.equal(win.document.getElementById('tvPieceGradeNotes').textContent, 'God!');
  const store = JSON.parse(local.getItem('tv_piece_grade_best_scores_v2'));
  const hard = store.pieces['piece§import§fnv32:00000001:len:5§track:0'].scores.hard;
  assert.deepEqual([hard.bestGrade, hard.bestPoints, hard.completed], [10, 31, true]);
});

test('judgements that come faster than the grade ticks all count', async () => {
  const { win, clock, t } = setup();
  await clock.advance(240);
  await playPerfect(win, clock, t, { tickBetween: false });
  await clock.advance(120);
  assert.equal(win.document.getElementById('tvPieceGradeScore').textContent, '31 / 31 pts · 10.0 / 10');
});

test('a speed changed by the player disables the best once; a speed set by the page does not', async () => {
  const { win, clock, t, local, status } = setup();
  await clock.advance(240);
  const speed = win.document.getElementById('midiSpeed');
  speed.value = '0.75';
  speed.dispatchEvent(new win.Event('change'));
  speed.value = '1';
  speed.dispatchEvent(new win.Event('change'));
  await clock.advance(120);
  assert.equal(win.__tvPieceGrade.eligible, true);
  speed.dispatchEvent(new win.Event('focus'));
  speed.value = '0.75';
  speed.dispatchEvent(new win.Event('change'));
  speed.dispatchEvent(new win.Event('focus'));
  speed.value = '1';
  speed.dispatchEvent(new win.Event('change'));
  await playPerfect(win, clock, t);
  assert.deepEqual(status, ['Best score disabled for this run (custom speed/BPM)']);
  assert.equal(local.getItem('tv_piece_grade_best_scores_v2'), null);
});

test('the bar hides outside the sequence view and a forced clear empties the context', async () => {
  const { win, clock } = setup();
  await clock.advance(240);
  assert.equal(win.document.getElementById('tvPieceGradeWrap').classList.contains('is-shown'), true);
  win.__tvPieceGradeForceClearContext();
  assert.deepEqual([win.__tvPieceGrade.key, win.__tvPieceGrade.n], ['', 0]);
  win.__viewerMode = 'home';
  await clock.advance(120);
  assert.equal(win.document.getElementById('tvPieceGradeWrap').classList.contains('is-shown'), false);
});

const rowTexts = (doc) =>
  [...doc.querySelectorAll('.tvPieceGradeBestRow')].map((r) => [
    r.dataset.diff,
    r.classList.contains('is-current'),
    r.querySelector('.tvBestGrade').textContent,
    r.querySelector('.tvBestPoints').textContent,
  ]);

test('the bar opens the best scores of the piece; Escape, a click outside and hiding the bar close them', async () => {
  const { win, clock, t } = setup();
  await clock.advance(240);
  await playPerfect(win, clock, t);
  const doc = win.document;
  const bar = doc.getElementById('tvPieceGradeBar');
  const drop = doc.getElementById('tvPieceGradeDropdown');
  assert.equal(drop.hidden, true);
  bar.click();
  assert.equal(drop.hidden, false);
  assert.equal(doc.getElementById('tvPieceGradeCurrentDiff').textContent, 'Hard');
  assert.deepEqual(rowTexts(doc), [
    ['easy', false, '—', 'Not completed'],
    ['normal', false, '—', 'Not completed'],
    ['hard', true, '10.0 / 10', '31 pts'],
  ]);
  drop.querySelector('.tvBestGrade').click();
  assert.equal(drop.hidden, false, 'a click inside the bar block keeps it open');
  doc.body.click();
  assert.equal(drop.hidden, true);
  bar.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  assert.equal(drop.hidden, false);
  doc.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  assert.equal(drop.hidden, true);
  bar.dispatchEvent(new win.KeyboardEvent('keydown', { key: ' ', bubbles: true }));
  assert.equal(drop.hidden, false);
  win.__viewerMode = 'home';
  await clock.advance(120);
  assert.equal(drop.hidden, true);
});

test('reset score deletes the piece best, tells the player once and closes the dropdown', async () => {
  const { win, clock, t, local, status } = setup();
  await clock.advance(240);
  await playPerfect(win, clock, t);
  t.now = 0;
  win.document.getElementById('midiSpeed').value = '0.5';
  await clock.advance(120);
  const doc = win.document;
  doc.getElementById('tvPieceGradeBar').click();
  assert.equal(doc.getElementById('tvPieceGradeCurrentDiff').textContent, 'Normal');
  doc.getElementById('tvPieceGradeResetLink').click();
  assert.deepEqual(JSON.parse(local.getItem('tv_piece_grade_best_scores_v2')).pieces, {});
  assert.deepEqual(status, ['Best score reset for this piece']);
  assert.equal(doc.getElementById('tvPieceGradeDropdown').hidden, true);
  doc.getElementById('tvPieceGradeBar').click();
  assert.deepEqual(
    rowTexts(doc).map((r) => r[3]),
    ['Not completed', 'Not completed', 'Not completed'],
  );
  doc.getElementById('tvPieceGradeResetLink').click();
  assert.deepEqual(status, ['Best score reset for this piece']);
});

test('a rising multiplier bursts the bar and pops its value at the fill for 980 ms', async () => {
  const { win, clock, t } = setup();
  await clock.advance(240);
  const doc = win.document;
  const wrap = doc.getElementById('tvPieceGradeWrap');
  const state = emptyScoreState();
  for (let i = 0; i < 3; i += 1) {
    t.now = i * 0.5;
    Object.assign(state, {
      score: state.score + 10,
      combo: state.combo + 1,
      lastResult: 'Perfect',
      lastResultNote: NOTES[i],
      feedbackSeq: i + 1,
    });
    writeHud(doc, state, true);
    await clock.advance(120);
  }
  const pops = () => [...doc.querySelectorAll('#tvPieceGradeFxLayer .tvPieceGradeMultPop')].map((p) => p.textContent);
  assert.deepEqual(pops(), ['x1.10']);
  assert.ok(
    wrap.classList.contains('combo-burst') &&
      wrap.classList.contains('comboGlow1') &&
      wrap.classList.contains('is-combo-active'),
  );
  await clock.advance(840);
  assert.equal(wrap.classList.contains('combo-burst'), false);
  assert.ok(wrap.classList.contains('comboGlow1'));
  assert.deepEqual(pops(), ['x1.10']);
  await clock.advance(240);
  assert.deepEqual(pops(), []);
});

test('going Home or to Scales clears the piece identity, whichever area wraps the view before or after', async () => {
  const { win } = setup();
  const calls = [];
  const base = (name) => () => calls.push(name);
  // The views area binds its functions after the grade bar has wrapped them, and Home adds its own wrapper later.
  wrapPoint(win, 'showViewerHome', base('home'));
  wrapPoint(win, 'showViewerScales', base('scales'));
  wrapView(win, 'showViewerHome', (next, ...args) => next(...args), 'home-fit');
  for (const name of ['showViewerHome', 'showViewerScales']) {
    win.__tvCurrentImportedStableHash = 'fnv32:00000001:len:5';
    win[name]();
    assert.equal(win.__tvCurrentImportedStableHash, '', name);
  }
  assert.deepEqual(calls, ['home', 'scales']);
  assert.deepEqual(hooks(win, 'showViewerHome'), ['piece grade', 'home-fit']);
});

test('the piece the grade scores follows edits made in place of the shown list, as a fresh list would', () => {
  const { win } = setup();
  const edits = [
    ['a note replaced', (items) => Object.assign(items[1], { note: 'F#4' })],
    ['a note deleted', (items) => items.splice(2, 1)],
    ['a note inserted', (items) => items.splice(0, 0, { note: 'G3' })],
    ['a note made a rest', (items) => Object.assign(items[0], { note: 'rest' })],
    ['nothing changed', () => {}],
  ];
  const items = ['C4', 'D4', 'E4', 'F4'].map((note) => ({ note }));
  win.lastSeqItems = items;
  for (const [name, edit] of edits) {
    const before = pieceFacts(win);
    edit(items);
    const kept = pieceFacts(win);
    win.lastSeqItems = items.map((it) => ({ ...it }));
    const fresh = pieceFacts(win);
    win.lastSeqItems = items;
    assert.deepEqual([kept.notes, kept.digest], [fresh.notes, fresh.digest], name);
    if (name === 'nothing changed') assert.equal(kept.digest, before.digest, name);
    else assert.notDeepEqual([kept.notes, kept.digest], [before.notes, before.digest], name);
  }
});
