import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildFxPayload, stackLayout } from '../../src/live/fx_payload.js';
import { createPageWindow } from '../support/page_window.mjs';
import { createHud, writeHud } from '../../src/live/hud.js';
import { bindScorePopups } from '../../src/live/popups.js';
import { emptyScoreState } from '../../src/live/scorer_math.js';

const st = (result, score, combo, seq = 1) => ({ result, score, combo, seq, note: 'C4' });

test('each result word gives its pop-up', () => {
  const cases = [
    [st('Perfect', 10, 1), st('—', 0, 0), ['is-perfect', 'PERFECT!!', '+10', 'ON TIME', '']],
    [st('Perfect', 33, 5), st('Perfect', 22, 4), ['is-perfect', 'PERFECT!!', '+11', 'COMBO x5', 'NICE STREAK']],
    [st('Perfect', 10, 1), st('Perfect', 300, 20), ['is-perfect', 'PERFECT!!', '+10', 'ON TIME', '']],
    [st('Good', 15, 12), st('Perfect', 10, 11), ['is-good', 'GOOD!', '+5', 'COMBO x12', 'HOT STREAK']],
    [st('Late', 12, 20), st('Perfect', 10, 19), ['is-late', 'LATE', '+2', 'COMBO x20', 'UNSTOPPABLE']],
    [st('Late', 12, 1), st('Late', 12, 1), ['is-late', 'LATE', '+2', 'KEEP GOING', '']],
    [st('Too Soon', 10, 0), st('Perfect', 10, 3), ['is-early', 'TOO SOON', '', 'WAIT FOR IT', '']],
    [st('Miss', 10, 0), st('Perfect', 10, 9), ['is-miss', 'MISS', '', 'COMBO RESET', 'STREAK LOST']],
    [st('Miss', 10, 0), st('Perfect', 10, 1), ['is-miss', 'MISS', '', 'TRY AGAIN', '']],
  ];
  for (const [cur, prev, want] of cases) {
    const p = buildFxPayload(cur, prev);
    assert.deepEqual([p.cls, p.main, p.points, p.sub, p.kicker], want, JSON.stringify(cur));
  }
  assert.equal(buildFxPayload(st('—', 0, 0), st('Miss', 0, 0)), null);
  assert.deepEqual(stackLayout(2), [
    { offsetPx: -56, z: 100, opacity: '0.780' },
    { offsetPx: -0, z: 101, opacity: '1.000' },
  ]);
});

test('three Misses in a row give three pop-ups; at most two stay; each goes after 1180 ms', async () => {
  const { win, clock } = createPageWindow();
  createHud(win.document);
  bindScorePopups(win);
  const state = emptyScoreState();
  const miss = async () => {
    Object.assign(state, { lastResult: 'Miss', feedbackSeq: state.feedbackSeq + 1, lastResultNote: 'C4' });
    writeHud(win.document, state, true);
    await clock.advance(1);
  };
  await miss();
  await miss();
  await miss();
  const layer = win.document.getElementById('tvScoreFxLayer');
  const words = [...layer.querySelectorAll('.tv-score-fx-main')].map((e) => e.textContent);
  assert.deepEqual(words, ['MISS', 'MISS']);
  Object.assign(state, emptyScoreState());
  writeHud(win.document, state, true);
  await clock.advance(1);
  assert.equal(layer.querySelectorAll('.tv-score-fx-slot').length, 2);
  await clock.advance(1180 + 220);
  assert.equal(layer.querySelectorAll('.tv-score-fx-slot').length, 0);
});

test('binding waits for the score card, retrying every 150 ms', async () => {
  const { win, clock } = createPageWindow();
  bindScorePopups(win);
  await clock.advance(300);
  createHud(win.document);
  await clock.advance(150);
  writeHud(win.document, { ...emptyScoreState(), lastResult: 'Perfect', score: 10, combo: 1, feedbackSeq: 1 }, true);
  await clock.advance(1);
  assert.equal(win.document.querySelector('#tvScoreFxLayer .tv-score-fx-main')?.textContent, 'PERFECT!!');
});
