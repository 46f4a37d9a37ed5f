import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { createHud, writeHud } from '../../src/live/hud.js';
import { emptyScoreState } from '../../src/live/scorer_math.js';
import { startPieceGrade } from '../../src/live/grade_page.js';

const BODY = `<div class="vhRight"><div id="midiMeta"></div><div id="seqChainModeWrap"></div></div>
  <select id="midiSpeed"><option value="0.25">0.25</option><option value="0.5">0.5</option><option value="0.75">0.75</option><option value="1" selected>1</option></select>
  <select id="midiTrackSelect"><option value="0" selected>Lead</option></select>`;
const NOTES = ['C4', 'D4', 'E4'];

function setup() {
  const p = createPageWindow({ body: BODY });
  const { win } = p;
  const status = [];
  const t = { now: 0 };
  Object.assign(win, { __viewerMode: 'sequence', __tvCurrentMidiSource: 'import', __tvCurrentImportedStableHash: 'fnv32:00000001:len:5',
    lastSeqItems: NOTES, lastSeqStartSecDense: [0, 0.5, 1.0], getCurrentPlayheadSec: () => t.now, setStatus: (s) => status.push(s) });
  win.document.getElementById('midiSpeed').value = '1';
  createHud(win.document);
  const g = startPieceGrade(win);
  return { ...p, g, t, status };
}

async function playPerfect(win, clock, t) {
  const state = emptyScoreState();
  for (let i = 0; i < NOTES.length; i += 1) {
    t.now = i * 0.5;
    Object.assign(state, { score: state.score + 10, combo: state.combo + 1, lastResult: 'Perfect', lastResultNote: NOTES[i], feedbackSeq: i + 1 });
    writeHud(win.document, state, true);
    await clock.advance(120);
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
  assert.equal(win.document.getElementById('tvPieceGradeWrap').style.display, 'flex');
  win.__tvPieceGradeForceClearContext();
  assert.deepEqual([win.__tvPieceGrade.key, win.__tvPieceGrade.n], ['', 0]);
  win.__viewerMode = 'home';
  await clock.advance(120);
  assert.equal(win.document.getElementById('tvPieceGradeWrap').style.display, 'none');
});
