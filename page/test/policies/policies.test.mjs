import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { PAGE_BODY } from '../support/page_markup.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { installI18n } from '../../src/i18n/install.js';
import { installTheme, keepDarkWithoutStoredTheme } from '../../src/policies/theme.js';
import { watchNotesWhilePlaying } from '../../src/policies/notes_playing.js';
import { watchValidateControls } from '../../src/policies/validate_hide.js';
import { installTracePoints, traceLine } from '../../src/policies/trace.js';
import { DARK_PICTURE_FILTER } from '../../src/fingering/bg_layer.js';

const noReport = () => {};

test('theme at start and on the button', async (t) => {
  const starts = [
    { name: 'empty storage', stored: {}, dark: true, keeps: 'dark' },
    { name: 'stored light', stored: { carnettoTheme: 'light' }, dark: false, keeps: 'light' },
    { name: 'stored dark', stored: { carnettoTheme: 'dark' }, dark: true, keeps: 'dark' },
    { name: 'stored junk', stored: { carnettoTheme: 'blue' }, dark: true, keeps: 'dark' },
  ];
  for (const c of starts) {
    await t.test(c.name, () => {
      const p = createPageWindow({ body: '<button id="themeToggle"></button>', local: new MemoryStorage(c.stored) });
      p.win.document.body.classList.add('dark');
      installI18n(p.win);
      assert.equal(installTheme(p.win, noReport), true);
      assert.equal(p.win.document.body.classList.contains('dark'), c.dark);
      assert.equal(p.local.getItem('carnettoTheme'), c.keeps);
      assert.equal(p.win.document.getElementById('themeToggle').textContent, c.dark ? 'Light mode' : 'Dark mode');
      p.close();
    });
  }
  await t.test('two clicks return to the start and store each choice', () => {
    const local = new MemoryStorage();
    const writes = [];
    const setItem = local.setItem.bind(local);
    local.setItem = (k, v) => {
      if (k === 'carnettoTheme') writes.push(v);
      setItem(k, v);
    };
    const p = createPageWindow({ body: '<button id="themeToggle"></button><div id="bgLayer"></div>', local });
    // The instrument picture's layer takes the look of each theme.
    const layerFilter = () => p.win.document.getElementById('bgLayer').style.filter;
    installTheme(p.win, noReport);
    assert.equal(layerFilter(), DARK_PICTURE_FILTER);
    const button = p.win.document.getElementById('themeToggle');
    assert.equal(button.textContent, 'Mode clair', 'without the translation layer the label is French');
    button.click();
    assert.equal(p.win.document.body.classList.contains('dark'), false);
    assert.equal(layerFilter(), 'none');
    assert.equal(button.textContent, 'Mode sombre');
    button.click();
    assert.equal(p.win.document.body.classList.contains('dark'), true);
    assert.equal(layerFilter(), DARK_PICTURE_FILTER);
    assert.deepEqual(writes, ['dark', 'light', 'dark']);
    p.close();
  });
  await t.test('a failed store keeps the theme for this run; the page stays dark at DOMContentLoaded', () => {
    const local = new MemoryStorage({}, { refuse: () => true });
    const p = createPageWindow({ body: '<button id="themeToggle"></button>', local });
    const reports = [];
    installTheme(p.win, (what) => reports.push(what));
    p.win.document.getElementById('themeToggle').click();
    assert.equal(p.win.document.body.classList.contains('dark'), false);
    assert.deepEqual(reports, ['storing the theme', 'storing the theme']);
    keepDarkWithoutStoredTheme(p.win);
    assert.equal(p.win.document.body.classList.contains('dark'), true);
    p.close();
  });
  await t.test('no button: nothing applied', () => {
    const p = createPageWindow();
    assert.equal(installTheme(p.win, noReport), false);
    assert.equal(p.local.getItem('carnettoTheme'), null);
    p.close();
  });
});

test('note buttons are locked while a piece plays and free again within 120 ms of a pause or stop', async () => {
  const p = createPageWindow({ body: '<div id="notesBox"><button>C4</button></div>' });
  const box = p.win.document.getElementById('notesBox');
  // The player's record as the transport keeps it: a running audio context is a piece playing.
  const ctx = { state: 'suspended' };
  p.win.midiPreviewState = { ctx, isPaused: false };
  watchNotesWhilePlaying(p.win);
  assert.equal(watchNotesWhilePlaying(p.win), null, 'bound once per element');
  ctx.state = 'running';
  await p.clock.advance(120);
  assert.ok(box.classList.contains('playing'));
  p.win.midiPreviewState.isPaused = true;
  await p.clock.advance(120);
  assert.ok(!box.classList.contains('playing'), 'paused');
  p.win.midiPreviewState.isPaused = false;
  await p.clock.advance(120);
  assert.ok(box.classList.contains('playing'));
  ctx.state = 'suspended';
  await p.clock.advance(120);
  assert.ok(!box.classList.contains('playing'), 'stopped');
  ctx.state = 'running';
  await p.clock.advance(120);
  assert.ok(box.classList.contains('playing'));
  p.win.midiPreviewState.ctx = null;
  await p.clock.advance(120);
  assert.ok(!box.classList.contains('playing'), 'the player gone');
  p.close();
});

test('the Validate control is hidden, also when added later; the button still clicks', async () => {
  const p = createPageWindow({ body: PAGE_BODY });
  const doc = p.win.document;
  let clicks = 0;
  doc.getElementById('midiValidateBtn').addEventListener('click', () => {
    clicks += 1;
  });
  watchValidateControls(p.win);
  const hidden = doc.getElementById('__tv_hidden_internal__');
  assert.ok(hidden.contains(doc.getElementById('validateInlineWrap')));
  assert.equal(hidden.style.getPropertyPriority('display'), 'important');
  const button = doc.getElementById('midiValidateBtn');
  assert.equal(button.style.getPropertyValue('display'), 'none');
  assert.equal(button.style.getPropertyPriority('display'), 'important');
  button.click();
  assert.equal(clicks, 1);
  const later = doc.createElement('label');
  later.textContent = ' Valider ';
  const other = doc.createElement('span');
  other.textContent = 'Valider la piste';
  doc.getElementById('bottomMenu').append(later, other);
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(later.style.getPropertyValue('display'), 'none');
  assert.equal(later.getAttribute('aria-hidden'), 'true');
  assert.equal(other.style.getPropertyValue('display'), '', 'only the exact words');
  const japanese = doc.createElement('button');
  doc.getElementById('bottomMenu').append(japanese);
  japanese.textContent = '確定';
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(japanese.style.getPropertyValue('display'), 'none', 'a text change is watched too');
  const bar = doc.getElementById('bottomMenu');
  const label = bar.appendChild(doc.createElement('span'));
  await new Promise((resolve) => setImmediate(resolve));
  // The time label of the playing piece changes many times a second: no pass over the whole bar for it.
  let passes = 0;
  const all = bar.querySelectorAll.bind(bar);
  bar.querySelectorAll = (selector) => {
    passes += 1;
    return all(selector);
  };
  for (const time of ['0:01.1', '0:01.2', '0:01.3']) {
    label.textContent = time;
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.equal(passes, 0, 'a time label that ticks');
  label.textContent = 'Validate';
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(label.style.getPropertyValue('display'), 'none', 'the same label turned into the word');
  p.close();
});

test('trace points call through unchanged; lines go to the first sink present', () => {
  const p = createPageWindow();
  const { win } = p;
  const lines = [];
  win.addEventListener('tv:status', (e) => lines.push(['status', e.detail.message]));
  traceLine(win, 'one');
  win.DebugLog = { add: (...a) => lines.push(['DebugLog', ...a]) };
  traceLine(win, 'two');
  assert.deepEqual(lines, [
    ['status', '[DBG] one'],
    ['DebugLog', 'dbg', 'two', null, 'dbg'],
  ]);

  lines.length = 0;
  win.__tvDbg = { log() {} };
  win.previewTrack = (idx, extra) => ({ idx, extra });
  win.stopMidiPreview = () => 'stopped';
  class FakeContext {
    resume() {
      return `resumed ${this.id}`;
    }
    suspend() {
      return 'suspended';
    }
  }
  win.AudioContext = FakeContext;
  installTracePoints(win);
  installTracePoints(win);
  assert.deepEqual(win.previewTrack(3, 'x'), { idx: 3, extra: 'x' });
  assert.equal(win.stopMidiPreview(), 'stopped');
  const ctx = new FakeContext();
  ctx.id = 7;
  assert.equal(ctx.resume(), 'resumed 7');
  assert.equal(ctx.suspend(), 'suspended');
  assert.deepEqual(lines, [], '__tvDbg takes every line and records nothing');
  const seen = [];
  win.__tvDbg.log = (line) => seen.push(line);
  win.previewTrack(1);
  win.stopMidiPreview();
  ctx.resume();
  ctx.suspend();
  assert.deepEqual(
    seen,
    [
      'previewTrack() -> MIDI START',
      'stopMidiPreview() -> MIDI STOP',
      'AudioContext.resume()',
      'AudioContext.suspend()',
    ],
    'each wrapped once',
  );
  p.close();
});
