import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';

import { setStatus, statusText } from '../../src/core/status.js';

test('known messages are written in English, others unchanged', async (t) => {
  for (const [msg, want] of [
    ['Note vide.', 'Empty note.'],
    ['Pause', 'Pause'],
    ['Lecture', 'Play'],
    ['Mode note unique', 'Single-note mode.'],
    ['Import a JSON file first (note_to_regions.json)', 'Import a JSON file first (note_to_regions.json).'],
    ['Arrête la lecture avant d’importer un MIDI.', 'Stop playback before importing a MIDI file.'],
    [
      'Ready. Default binding loaded (you can still import another JSON file).',
      'Ready. Preset JSON loaded (you can still import another JSON file).',
    ],
    ['Note: E4\nLoaded from JSON -> [2, 3]', 'Note: E4\nLoaded from JSON -> [2, 3]'],
    ['note vide.', 'note vide.'],
    [' Pause', ' Pause'],
  ]) {
    await t.test(JSON.stringify(msg), () => assert.equal(statusText(msg), want));
  }
});

function pageWithStatusLine() {
  const win = new Window();
  win.document.body.innerHTML = '<div id="debugLog">old</div>';
  return win;
}

test('with a debug log the line goes to the log as a status entry and the element is left alone', () => {
  const win = pageWithStatusLine();
  const added = [];
  win.DebugLog = { add: (...args) => added.push(args) };
  const raised = [];
  win.addEventListener('tv:status', (e) => raised.push(e.detail));
  setStatus(win, 'Lecture');
  assert.deepEqual(added, [['status', 'Play', null, 'status']]);
  assert.deepEqual(raised, [{ message: 'Lecture', line: 'Play' }], 'raised as written and as shown');
  assert.equal(win.document.getElementById('debugLog').textContent, 'old');
});

test('without a debug log the line replaces the text of the status element', async (t) => {
  for (const [msg, want] of [
    ['Note vide.', 'Empty note.'],
    ['<b>x</b>', '<b>x</b>'],
    [undefined, ''],
    [42, '42'],
  ]) {
    await t.test(String(msg), () => {
      const win = pageWithStatusLine();
      setStatus(win, msg);
      const el = win.document.getElementById('debugLog');
      assert.equal(el.textContent, want);
      assert.equal(el.children.length, 0);
    });
  }
});

test('a failing debug log or a missing element never throws', () => {
  const win = new Window();
  assert.doesNotThrow(() => setStatus(win, 'Pause'));
  win.DebugLog = {
    add: () => {
      throw new Error('disabled');
    },
  };
  assert.doesNotThrow(() => setStatus(win, 'Pause'));
});
