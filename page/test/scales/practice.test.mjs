// The Scale practice dialog in the page's own markup: choices, closing, Enter on the loop switch, and the exit that
// gives back the speed before practice.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { createPageWindow } from '../support/page_window.mjs';
import { installScales } from '../../src/scales/install.js';
import { installLoop } from '../../src/practice/install.js';
import { setMidiSource } from '../../src/views/navigation.js';

const INDEX = readFileSync(new URL('../../index.html', import.meta.url), 'utf8');
const DIALOG = INDEX.slice(INDEX.indexOf('<div id="scalePracticeBackdrop"'), INDEX.indexOf('<!-- Scales: end -->'));
const SPEED =
  '<select id="midiSpeed"><option value="1">1</option><option value="0.75">0.75</option><option value="0.25">0.25</option></select><button id="anchor">C</button>';

function practicePage(t) {
  const page = createPageWindow({ body: SPEED + DIALOG });
  t.after(() => page.close());
  const { win } = page;
  installLoop(win);
  installScales(win, { alto: { 'Major Scales/Major/C Major.mid': 'AA==' }, tenor: {} });
  page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  const key = (el, k) =>
    el.dispatchEvent(new win.KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
  return { ...page, $, key };
}

test('Escape closes the dialog and forgets the scale; a later Enter does nothing', (t) => {
  const { win, $, key } = practicePage(t);
  assert.equal(win.__tvScalePracticeOpenForRel('Major Scales/Major/C Major.mid', $('anchor')), true);
  assert.equal($('scalePracticeScaleName').textContent, 'C Major');
  key(win.document.body, 'Escape');
  assert.equal($('scalePracticeMenu').getAttribute('aria-hidden'), 'true');
  assert.equal(win.__tvScalePracticeState.pendingRel, '');
  key(win.document.body, 'Enter');
  assert.equal($('scalePracticeMenu').getAttribute('aria-hidden'), 'true');
});

test('Enter on the loop switch flips the loop, then starts the practice with autoplay', (t) => {
  const { win, $, key } = practicePage(t);
  const started = [];
  win.__tvScalePracticeOpenForRel('Major Scales/Major/C Major.mid', $('anchor'));
  $('anchor').click();
  assert.equal($('scalePracticeMenu').getAttribute('aria-hidden'), 'false', 'the opening click does not close it');
  win.document.querySelector('#scalePracticeMenu [data-diff="hard"]').click();
  assert.equal(win.document.querySelector('[data-diff="hard"]').getAttribute('aria-pressed'), 'true');
  win.addEventListener('keydown', () => started.push(win.__tvScalePracticeState.loop));
  key($('scaleLoopToggle'), 'Enter');
  assert.deepEqual(started, [false], 'the loop was off when the practice started');
  assert.equal($('scaleLoopPill').textContent, 'Off');
  assert.equal($('scalePracticeMenu').getAttribute('aria-hidden'), 'true');
  assert.equal(win.__tvScalePracticeState.pendingRel, 'Major Scales/Major/C Major.mid', 'kept for the load');
});

test('practice mode: the difficulty sets the speed, the exit gives back the former speed and the loop', (t) => {
  const { win, $ } = practicePage(t);
  $('midiSpeed').value = '0.75';
  let changes = 0;
  $('midiSpeed').addEventListener('change', () => {
    changes += 1;
  });
  win.__tvScalePracticeState.difficulty = 'easy';
  win.__tvScalePracticeState.loop = false;
  win.__tvScalePracticeOnScaleLoadStart();
  assert.equal($('midiSpeed').value, '0.25');
  win.__tvScalePracticeState.difficulty = 'HARD';
  win.__tvScalePracticeOnScaleLoadStart();
  assert.equal($('midiSpeed').value, '1');
  // The loaded scale (two notes, one beat each at 120 BPM) in the sequence view: the loop follows the switch.
  win.midiSeqDetailed = [{ durTicks: 480 }, { durTicks: 480 }];
  win.lastSeqStartSecDense = [0, 0.5];
  for (const loop of [true, false, true]) {
    win.__tvScalePracticeState.loop = loop;
    win.__tvScalePracticeAfterScaleLoaded();
    assert.equal(win.loopState.enabled, loop, `loop switch ${loop}`);
  }
  assert.deepEqual([win.loopState.start, win.loopState.end], [0, 1], 'the whole scale');
  setMidiSource(win, 'import'); // another piece comes in: the viewer leaves the scale
  assert.equal(win.loopState.enabled, false, 'leaving practice ends the loop');
  assert.equal($('midiSpeed').value, '0.75', 'the speed from before the first load');
  assert.equal(changes, 3);
  assert.deepEqual(
    [win.__tvScalePracticeState.loop, win.__tvScalePracticeState.active, win.__tvScalePracticeState.difficulty],
    [true, false, 'hard'],
  );
});
