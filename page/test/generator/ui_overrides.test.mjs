import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Window } from 'happy-dom';
import { __aiGetDifficultyLock, getUiOverrides } from '../../src/generator/ui_overrides.js';

function dialog(html) {
  const win = new Window();
  win.document.body.innerHTML = html;
  return win.document;
}

test('the dialog choices: ticked boxes, user-set drums, selects, difficulty lock', () => {
  const doc = dialog(`
    <input type="checkbox" id="aiTrackDrums" checked data-user-set="1">
    <input type="checkbox" id="aiTrackBass" checked>
    <input type="checkbox" id="aiTrackLead">
    <select id="aiFeelSelect"><option value="swing" selected>Swing</option></select>
    <select id="aiEnergySelect"><option value="" selected>Auto</option></select>
    <div id="aiDifficultyWrap" data-lock="Hard"></div>`);
  assert.deepEqual(getUiOverrides(doc), {
    tracks: { drums: true, bass: true, chords: false, piano: false, lead: false },
    tracksUserSet: { drums: true },
    feel: 'swing',
    energy: 'auto',
    complexity: 'auto',
    mood: 'auto',
    difficulty: 'hard',
  });
});

test('missing elements read as unticked, auto and no lock', () => {
  const empty = {
    tracks: { drums: false, bass: false, chords: false, piano: false, lead: false },
    tracksUserSet: { drums: false },
    feel: 'auto',
    energy: 'auto',
    complexity: 'auto',
    mood: 'auto',
    difficulty: '',
  };
  assert.deepEqual(getUiOverrides(dialog('')), empty);
  assert.deepEqual(getUiOverrides(undefined), empty);
  assert.equal(__aiGetDifficultyLock(dialog('<div id="aiDifficultyWrap" data-lock="extreme"></div>')), '');
});
