// The Jam Generation dialog: what it restores at start, the difficulty lock, the chips, opening and closing with
// the new idea, and the manual seed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { generatorPage } from './support/gen_page.mjs';
import { learningStore } from './support/learning.mjs';

const pressed = (win) =>
  [...win.document.querySelectorAll('#aiDifficultyWrap [data-diff]')]
    .filter((b) => b.getAttribute('aria-pressed') === 'true')
    .map((b) => b.dataset.diff);

function type(page, text) {
  const input = page.$('aiStyleInput');
  input.value = text;
  input.dispatchEvent(new page.win.Event('input', { bubbles: true }));
}

test('start: the dialog is completed and filled from the saved settings', (t) => {
  const { $, win, local } = generatorPage(t, {
    storage: {
      tvAiPrompt: 'chill lofi',
      tvAiEnergy: 'chill',
      tvAiBars: '40',
      tvAiTrackBass: '0',
      tvAiAdvOpen: '1',
      tvAiFeel: 'bogus',
    },
  });
  assert.equal($('aiStyleInput').placeholder, 'Rock 70, stadium drums, sax lead, 120bpm, no drums…');
  assert.equal($('aiStyleSuggestions').options.length, 182);
  const chips = $('aiPromptRow').nextElementSibling;
  assert.equal(chips.id, 'aiStyleChipsWrap');
  assert.deepEqual(
    [...chips.querySelectorAll('.aiChip')].map((c) => c.textContent),
    ['Jazz swing', 'Rock 70', 'Pop 90', 'Am', '120bpm'],
  );
  assert.equal($('aiStyleInput').value, 'chill lofi');
  assert.equal($('aiEnergySelect').value, 'chill');
  assert.equal($('aiLengthBars').value, '', 'a stored 40 bars matches no option');
  assert.equal($('aiFeelSelect').value, '');
  assert.equal($('aiTrackBass').checked, false);
  assert.equal($('aiTrackDrums').checked, true);
  assert.equal($('aiTrackPiano').checked, true, 'the family pre-ticks the Piano box the player never set');
  assert.ok($('aiMidiModal').classList.contains('aiAdvOpen'));
  assert.notEqual($('aiAdvancedSection').style.display, 'none');
  assert.equal($('aiSeedInputRow').style.display, 'none');
  assert.equal(local.getItem('tv_ai_manual_seed'), '0', 'the seed row flag is written back at start');
  assert.equal($('aiMidiModal').style.display, 'none');
  assert.equal(typeof win.tvOpenAiBacking, 'function');
});

test('a Piano box the player set keeps its saved state whatever the family', (t) => {
  const { $, win, local } = generatorPage(t, {
    storage: { tvAiPrompt: 'lofi', tvAiTrackPianoSet: '1', tvAiTrackPiano: '0' },
  });
  assert.equal($('aiTrackPiano').checked, false);
  const fresh = generatorPage(t, { storage: { tvAiPrompt: 'lofi' } });
  fresh.$('aiTrackPiano').checked = false;
  fresh.$('aiTrackPiano').dispatchEvent(new fresh.win.Event('change'));
  assert.deepEqual([fresh.local.getItem('tvAiTrackPianoSet'), fresh.local.getItem('tvAiTrackPiano')], ['1', '0']);
  fresh.$('aiStyleInput').dispatchEvent(new fresh.win.Event('input'));
  assert.equal(fresh.$('aiTrackPiano').checked, false, 'the preview no longer ticks a box the player set');
  assert.equal(win.document.getElementById('aiTrackPiano').dataset.userSet, '1');
  assert.equal(local.getItem('tvAiTrackPianoSet'), '1');
});

test('difficulty lock: taking the tempo out of the prompt, unlocking, and a typed tempo dropping the lock', (t) => {
  const page = generatorPage(t);
  const { $, win } = page;
  type(page, 'funk 118bpm');
  $('aiDiffHard').click();
  assert.equal($('aiStyleInput').value, 'funk');
  assert.equal($('aiDifficultyWrap').getAttribute('data-lock'), 'hard');
  assert.deepEqual(pressed(win), ['hard']);
  $('aiDiffHard').click();
  assert.equal($('aiDifficultyWrap').hasAttribute('data-lock'), false);
  assert.deepEqual(pressed(win), []);
  $('aiDiffEasy').click();
  assert.deepEqual(pressed(win), ['easy']);
  type(page, 'funk 140 bpm');
  assert.deepEqual(pressed(win), [], 'a tempo in the prompt and a lock never stand together');
  assert.equal($('aiDifficultyWrap').hasAttribute('data-lock'), false);
  for (const [text, want] of [
    ['a 12 bpm b', 'a b'],
    ['x 1200bpm', 'x 1200bpm'],
    ['Rock  90BPM live', 'Rock live'],
    ['140bpms', '140bpms'],
  ]) {
    assert.equal(win.__aiStripPromptBpm(text), want, text);
  }
});

test('chips replace or append their token and light up while the prompt holds it', (t) => {
  const page = generatorPage(t);
  const { $, win } = page;
  const chip = (label) => [...win.document.querySelectorAll('.aiChip')].find((c) => c.textContent === label);
  type(page, 'jazz am');
  chip('Am').click();
  assert.equal($('aiStyleInput').value, 'jazz am');
  assert.ok(chip('Am').classList.contains('is-active'));
  chip('120bpm').click();
  assert.equal($('aiStyleInput').value, 'jazz am 120bpm');
  chip('Rock 70').click();
  assert.equal($('aiStyleInput').value, 'rock 70');
  assert.deepEqual(
    [...win.document.querySelectorAll('.aiChip.is-active')].map((c) => c.textContent),
    ['Rock 70'],
  );
  type(page, '');
  chip('Am').click();
  assert.equal($('aiStyleInput').value, 'Am');
});

test('opening rolls a new idea only with a prompt; closing by button, backdrop and Escape anywhere', (t) => {
  const page = generatorPage(t);
  const { $, win } = page;
  const learn = learningStore(t, page);
  win.tvOpenAiBacking();
  assert.equal($('aiMidiModal').style.display, '');
  assert.equal($('aiMidiModal').getAttribute('aria-hidden'), 'false');
  assert.equal(learn.stored(), null, 'an empty prompt rolls nothing');
  $('aiMidiClose').click();
  assert.equal($('aiMidiModal').style.display, 'none');
  type(page, 'jazz swing');
  win.tvOpenAiBacking();
  const key = Object.keys(learn.stored().styles)[0];
  assert.match(key, /^JAZZ_SWING\|/);
  assert.deepEqual([learn.base(key), learn.stored().global.seeds.base], [1, 1]);
  $('aiMidiBackdrop').click();
  assert.equal($('aiMidiModal').style.display, 'none');
  win.__tvAiForceNextAutoIdea = 1;
  win.tvOpenAiBacking('home');
  assert.equal(win.__tvAiForceNextAutoIdea, 0, 'the Home tile opens without a forced idea');
  assert.equal(learn.base(key), 2);
  win.document.body.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  assert.equal($('aiMidiModal').style.display, 'none');
});

test('the manual seed row: shown from the saved flag, a new idea draws a new seed', (t) => {
  const page = generatorPage(t, { storage: { tv_ai_manual_seed: '1' } });
  const { $, local } = page;
  assert.notEqual($('aiSeedInputRow').style.display, 'none');
  type(page, 'rock');
  $('aiSeedInput').value = '42';
  page.win.tvOpenAiBacking();
  const seed = $('aiSeedInput').value;
  assert.match(seed, /^\d+$/);
  assert.notEqual(seed, '42');
  assert.equal($('aiMidiStatus').innerHTML, `Seed set to <b>${seed}</b>`);
  $('aiManualSeedToggle').click();
  assert.equal($('aiSeedInputRow').style.display, 'none');
  assert.equal($('aiManualSeedToggle').textContent, 'Show');
  assert.equal(local.getItem('tv_ai_manual_seed'), '0');
});

/** The browser's IntersectionObserver as far as the page uses it; `show(el, yes)` reports a change of visibility. */
function fakeIntersections(win) {
  const observers = [];
  win.IntersectionObserver = class {
    constructor(callback) {
      this.callback = callback;
      this.targets = [];
      observers.push(this);
    }
    observe(el) {
      this.targets.push(el);
    }
    unobserve(el) {
      this.targets = this.targets.filter((t) => t !== el);
    }
    disconnect() {
      this.targets = [];
    }
    takeRecords() {
      return [];
    }
  };
  return (el, yes) => {
    for (const o of observers) if (o.targets.includes(el)) o.callback([{ target: el, isIntersecting: yes }], o);
  };
}

test('the colour cycle asks for frames only while the Generate button is shown and the page visible', async () => {
  const { createPageWindow } = await import('../support/page_window.mjs');
  const { startColourCycle } = await import('../../src/generator/dialog/color_cycle.js');
  const { win, clock } = createPageWindow({ body: '<button id="aiMidiGenerate">Generate Now!</button>' });
  const show = fakeIntersections(win);
  const btn = win.document.getElementById('aiMidiGenerate');
  let visibility = 'visible';
  Object.defineProperty(win.document, 'visibilityState', { get: () => visibility, configurable: true });
  startColourCycle(win);
  const paints = async (ms) => {
    btn.style.removeProperty('background');
    await clock.advance(ms);
    return btn.style.getPropertyValue('background') !== '';
  };
  const steps = [
    ['dialog closed', () => {}, false],
    ['dialog opened', () => show(btn, true), true],
    [
      'page hidden',
      () => {
        visibility = 'hidden';
        win.document.dispatchEvent(new win.Event('visibilitychange'));
      },
      false,
    ],
    [
      'page shown',
      () => {
        visibility = 'visible';
        win.document.dispatchEvent(new win.Event('visibilitychange'));
      },
      true,
    ],
    ['dialog closed again', () => show(btn, false), false],
  ];
  for (const [name, act, painting] of steps) {
    act();
    await clock.advance(1);
    assert.equal(await paints(500), painting, name);
    if (!painting) assert.equal(clock.pending, 0, `${name}: no frame waits`);
  }
});

test('the Generate button colour cycle: a theme every 2.6 s, eased in between', async () => {
  const { cycleColours } = await import('../../src/generator/dialog/color_cycle.js');
  assert.deepEqual(cycleColours(0).a, [168, 85, 247]);
  assert.deepEqual(cycleColours(2.6).a, [34, 197, 94]);
  assert.deepEqual(cycleColours(5.2).glow2, [139, 92, 246]);
  assert.deepEqual(cycleColours(7.8).a, [168, 85, 247], 'the cycle starts again after 7.8 s');
  assert.deepEqual(cycleColours(0.65).a, [148, 101, 225], 'a quarter of the way, eased by 0.5 - 0.5 cos(π/4)');
});
