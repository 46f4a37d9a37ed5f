// The Generate action: what it builds and reports, what it keeps, the hand-offs after a load, one Generate at a
// time, a failed load, every track switched off, and the keys of the prompt field.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LOAD_TEXT } from '../../src/generator/load_song.js';
import { EMPTY_PROMPT_TEXT, generateFromUI } from '../../src/generator/generate.js';
import { NO_TRACKS_MESSAGE } from '../../src/generator/song_file.js';
import { generatorPage } from './support/gen_page.mjs';
import { learningStore } from './support/learning.mjs';

function setup(t, opts) {
  const page = generatorPage(t, opts);
  const learn = learningStore(t, page);
  const type = (text, seed) => {
    page.$('aiStyleInput').value = text;
    page.$('aiStyleInput').dispatchEvent(new page.win.Event('input'));
    if (seed !== undefined) page.$('aiSeedInput').value = seed;
  };
  const generate = () => page.finish(generateFromUI(page.win));
  const loads = () => page.statuses.filter((s) => s === LOAD_TEXT.done).length;
  return { ...page, learn, queued: learn.queued, type, generate, loads };
}

test('Generate: the built song reported, settings kept, loaded, filed, mixed, queued for feedback, dialog closed', async (t) => {
  const g = setup(t);
  const { $, win, local } = g;
  win.tvOpenAiBacking();
  g.type('jazz ballad F chill');
  await g.generate();
  const last = win.lastGeneratedAiMidi;
  assert.match(last.filename, /^[A-Za-z0-9_-]+\.mid$/);
  assert.equal(last.blob.type, 'audio/midi');
  assert.equal(last.cfg.energy, 'chill');
  const status = $('aiMidiStatus').innerHTML;
  assert.match(
    status,
    new RegExp(
      `^Style: <b>[^<]+</b><br>Key: <b>F</b> — BPM: <b>${last.cfg.bpm}</b> — Bars: <b>${last.cfg.lengthBars}</b><br>`,
    ),
  );
  assert.match(
    status,
    /<br>Feel: <b>\w+<\/b> — Energy: <b>Chill<\/b> — Complexity: <b>Auto<\/b><br>Lead: <b>Sax<\/b> — Tracks: <b>DBCL<\/b><br>Seed: <b>\d+<\/b>$/,
  );
  assert.equal($('aiTrackPiano').checked, true, 'the jazz family ticks the Piano box, which has no letter');
  assert.equal($('aiMidiModal').style.display, 'none');
  assert.equal(win.currentMidiFileName, last.filename);
  assert.deepEqual(
    g.recents().map((e) => [e.source, e.name]),
    [['ai', last.filename]],
  );
  assert.deepEqual(g.queued, [last.cfg]);
  assert.deepEqual(
    [local.getItem('tvAiPrompt'), local.getItem('tvAiBars'), local.getItem('tvAiEnergy'), local.getItem('tvAiSeed')],
    ['jazz ballad F chill', String(last.cfg.lengthBars), 'chill', String(last.cfg.seed)],
  );
  assert.equal(local.getItem('tvAiTrackPianoSet'), null, 'a Piano box the player never set leaves no saved state');
  const mixed = JSON.stringify(win.__midiMixerState.tracks);
  assert.equal(win.__midiMixerState.tracks[4].vol, 0.9);
  await g.settle(150);
  assert.equal(JSON.stringify(win.__midiMixerState.tracks), mixed, 'the second mix pass gives the same volumes');
});

test('the same song generated again keeps one recents entry under a new title', async (t) => {
  const g = setup(t, { storage: { tv_ai_manual_seed: '1' } });
  g.type('rock 70 in A, 8 bars', '42');
  await g.generate();
  const first = g.win.lastGeneratedAiMidi;
  g.win.tvOpenAiBacking();
  g.type('rock 70 in A, 8 bars', '42');
  await g.generate();
  const second = g.win.lastGeneratedAiMidi;
  assert.notEqual(second.filename, first.filename);
  assert.equal(second.cfg.seed, 42);
  assert.equal(g.loads(), 2);
  assert.equal(g.recents().length, 1, 'same bytes, same piece identity');
  assert.equal(g.recents()[0].name, first.filename, 'the entry keeps its first name');
});

test('a failed load: no build summary, the dialog stays open, settings and title already spent', async (t) => {
  const g = setup(t);
  const { $, win, local } = g;
  win.tvOpenAiBacking();
  g.type('funk in E, 8 bars');
  const player = win.midiPreviewState;
  player.ctx = { state: 'running' };
  await g.generate();
  assert.equal($('aiMidiStatus').innerHTML, LOAD_TEXT.locked);
  assert.equal($('aiMidiModal').style.display, '');
  assert.equal(win.lastGeneratedAiMidi, undefined);
  assert.equal(local.getItem('tvAiPrompt'), 'funk in E, 8 bars');
  assert.deepEqual(g.queued, []);
  const spent = JSON.parse(local.getItem('tv_ai_generated_titles_v1'));
  assert.equal(spent.length, 1);
  player.ctx = null;
  await g.generate();
  assert.equal($('aiMidiModal').style.display, 'none');
  assert.notEqual(
    JSON.parse(local.getItem('tv_ai_generated_titles_v1'))[1],
    spent[0],
    'the next Generate takes a new title',
  );
});

test('refusals before anything is built: an empty prompt, every track off', async (t) => {
  const g = setup(t);
  const { $, win } = g;
  win.tvOpenAiBacking();
  await g.generate();
  assert.equal($('aiMidiStatus').innerHTML, EMPTY_PROMPT_TEXT);
  for (const id of ['aiTrackDrums', 'aiTrackBass', 'aiTrackChords', 'aiTrackPiano', 'aiTrackLead']) {
    $(id).checked = false;
    $(id).dispatchEvent(new win.Event('change'));
  }
  g.type('jazz swing');
  await g.generate();
  assert.equal($('aiMidiStatus').innerHTML, `Error: ${NO_TRACKS_MESSAGE}`);
  assert.equal(g.loads(), 0);
  assert.equal(win.localStorage.getItem('tvAiPrompt'), null, 'nothing saved for a refused song');
  assert.equal($('aiMidiModal').style.display, '');
});

test('one Generate at a time; Enter in the prompt generates, even with the Advanced page open', async (t) => {
  const g = setup(t);
  const { $, win } = g;
  win.tvOpenAiBacking();
  $('aiAdvancedToggle').click();
  g.type('pop 90, 8 bars');
  const enter = new win.KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
  $('aiStyleInput').dispatchEvent(enter);
  assert.equal(enter.defaultPrevented, true);
  $('aiMidiGenerate').click();
  $('aiMidiGenerate').click();
  await g.settle(400);
  assert.equal(g.loads(), 1, 'presses during a running Generate are ignored');
  assert.equal(g.recents().length, 1);
});

test('the top bar way in rolls an idea at the opening and another at the first Generate', async (t) => {
  const g = setup(t);
  const { win } = g;
  g.type('reggae one drop');
  win.__tvAiForceNextAutoIdea = 1;
  win.tvOpenAiBacking();
  await g.generate();
  const [bucket] = Object.values(g.learn.stored().styles);
  assert.equal(bucket.seeds.base, 2);
  assert.equal(win.__tvAiForceNextAutoIdea, 0);
});

test('a player already typing in the dialog when the song has loaded keeps it open, the focus and the text', async (t) => {
  // [case, what is done while the song loads, the dialog closes]
  const cases = [
    ['nothing typed, the focus still in the prompt', () => {}, true],
    ['the prompt typed on', ({ $ }) => ($('aiStyleInput').value += ' then bossa'), false],
    [
      'the seed field typed in',
      ({ $ }) => {
        $('aiSeedInput').focus();
        $('aiSeedInput').value = '12';
      },
      false,
    ],
    [
      'the prompt changed, the focus gone to a button',
      ({ $ }) => {
        $('aiStyleInput').value += ' then bossa';
        $('aiMidiClose').focus();
      },
      true,
    ],
  ];
  for (const [name, meanwhile, closes] of cases) {
    await t.test(name, async (tt) => {
      const g = setup(tt);
      const { $, win } = g;
      win.tvOpenAiBacking();
      g.type('funk in E minor, 8 bars', '');
      $('aiStyleInput').focus();
      const run = generateFromUI(win);
      meanwhile(g);
      const typed = { prompt: $('aiStyleInput').value, focus: win.document.activeElement?.id };
      await g.finish(run);
      assert.ok(win.lastGeneratedAiMidi, 'the song was built and loaded');
      assert.equal($('aiMidiModal').style.display === 'none', closes, 'closed');
      assert.equal($('aiStyleInput').value, typed.prompt);
      if (!closes) assert.equal(win.document.activeElement?.id, typed.focus, 'the focus stays where the player types');
    });
  }
});
