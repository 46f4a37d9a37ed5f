// The feedback window in a page window: automatic opening after a song was heard, rating, saving, modes and reset.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageWindow } from '../support/page_window.mjs';
import { installLearning } from '../../src/learning/install.js';
import { POLL_MS } from '../../src/learning/feedback_window.js';
import { STORE_KEY } from '../../src/learning/store.js';
import { FB_TEXTS } from '../../src/learning/feedback_groups.js';
import { setConfirmDialog } from '../../src/core/ask.js';

const CFG = { family: 'FUNK', preset: 'Funk_70s', feel: 'auto' };

function setup() {
  const page = createPageWindow({ body: '<div id="aiMidiStatus"></div>' });
  const { win } = page;
  // The player's record as the transport keeps it: a running audio context is a song playing.
  const ctx = { state: 'suspended' };
  win.midiPreviewState = { ctx };
  const asked = [];
  setConfirmDialog(win, (message, onOk) => {
    asked.push(message);
    onOk();
  });
  installLearning(win);
  page.domContentLoaded();
  const $ = (id) => win.document.getElementById(id);
  const thumb = (aspect, val) => win.document.querySelector(`#aiFbGrid [data-aspect="${aspect}"][data-val="${val}"]`);
  const tick = (n = 1) => page.clock.advance(POLL_MS * n);
  const open = () => $('aiFbModal').getAttribute('aria-hidden') === 'false';
  const stored = () => JSON.parse(page.local.getItem(STORE_KEY));
  return {
    ...page,
    $,
    thumb,
    tick,
    open,
    stored,
    asked,
    play: (on) => {
      ctx.state = on ? 'running' : 'suspended';
    },
  };
}

test('a queued song opens the window at the first stop after it was heard, once', async () => {
  const p = setup();
  p.win.tvAiLearn_queueFeedback(CFG);
  await p.tick(3);
  assert.equal(p.open(), false, 'a song never played does not open it');
  p.play(true);
  await p.tick();
  p.play(false);
  await p.tick();
  assert.equal(p.open(), true);
  p.$('aiFbClose').click();
  p.play(true);
  await p.tick();
  p.play(false);
  await p.tick();
  assert.equal(p.open(), false, 'the same song opens it only once');
});

test('a second song queued before the first was played re-arms the opening for the second', async () => {
  const p = setup();
  p.win.tvAiLearn_queueFeedback({ ...CFG, preset: 'first' });
  p.win.tvAiLearn_queueFeedback(CFG);
  p.play(true);
  await p.tick();
  p.play(false);
  await p.tick();
  p.thumb('drums_pattern', -1).click();
  p.$('aiFbSave').click();
  assert.ok(p.stored().styles['FUNK|Funk_70s|auto']);
  assert.equal(p.stored().styles['FUNK|first|auto'], undefined);
});

test('rating and saving: the effect line, the store and the generator status', async () => {
  const p = setup();
  p.$('aiFbSave').click();
  assert.equal(p.$('aiFbEffect').textContent, FB_TEXTS.nothing, 'no rated song yet');
  p.win.tvAiLearn_openFeedback(CFG);
  p.$('aiFbSave').click();
  assert.equal(p.$('aiFbEffect').textContent, FB_TEXTS.nothing, 'no rating yet');
  p.thumb('drums_pattern', -1).click();
  assert.equal(p.$('aiFbEffect').innerHTML, 'Future Jam Generator results will try to improve <b>drums</b>.');
  assert.ok(p.thumb('drums_pattern', -1).classList.contains('is-active'));
  p.thumb('overall', 1).click();
  assert.equal(
    p.$('aiFbEffect').textContent,
    'Future Jam Generator results should keep overall idea close to this result.',
  );
  p.$('aiFbSave').click();
  p.$('aiFbSave').click();
  const { global } = p.stored();
  assert.equal(global.n, 2, 'a second Save records the same set again');
  assert.equal(global.seeds.drums, 2);
  assert.deepEqual(global.sum, { overall: 2, drums_pattern: -2 });
  assert.equal(p.$('aiFbEffect').textContent, FB_TEXTS.saved);
  assert.equal(p.$('aiMidiStatus').textContent, FB_TEXTS.savedStatus);
});

test('ratings stay across a switch of mode; the mode is stored', () => {
  const p = setup();
  p.win.tvAiLearn_openFeedback(CFG);
  p.$('aiFbModeAdvanced').click();
  assert.equal(p.local.getItem('__tv_ai_fb_mode'), 'advanced');
  assert.equal(p.win.document.querySelectorAll('#aiFbGrid button').length, 28);
  p.thumb('solo_spaces', 1).click();
  p.thumb('bass_pattern', -1).click();
  p.$('aiFbModeSimple').click();
  assert.equal(p.win.document.querySelectorAll('#aiFbGrid button').length, 14);
  assert.ok(p.thumb('bass_pattern', -1).classList.contains('is-active'));
  p.$('aiFbModeAdvanced').click();
  assert.ok(p.thumb('solo_spaces', 1).classList.contains('is-active'));
  assert.ok(!p.thumb('solo_spaces', -1).classList.contains('is-active'));
});

test('reset asks through the page dialog, then empties the store and the thumbs', () => {
  const p = setup();
  p.win.tvAiLearn_openFeedback(CFG);
  p.thumb('overall', -1).click();
  p.$('aiFbSave').click();
  p.$('aiFbReset').click();
  assert.deepEqual(p.asked, [FB_TEXTS.resetAsk]);
  assert.equal(p.local.getItem(STORE_KEY), null);
  assert.equal(p.win.document.querySelectorAll('#aiFbGrid .is-active').length, 0);
  assert.equal(p.$('aiFbEffect').textContent, FB_TEXTS.reset);
  assert.equal(p.win.tvAiLearn_applyCfg({ ...CFG }).__tvLearnCount, 0);
  assert.equal(p.$('aiMidiStatus').textContent, FB_TEXTS.resetStatus);
});
