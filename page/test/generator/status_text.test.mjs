import { test } from 'node:test';
import assert from 'node:assert/strict';
import { builtSongStatusHtml, fmtOpt } from '../../src/generator/status_text.js';

test('option wording', () => {
  const cases = [
    ['auto', 'Auto'],
    ['', 'Auto'],
    [undefined, 'Auto'],
    ['half-time', 'Half-time'],
    ['double-time', 'Double-time'],
    ['sax', 'Sax'],
    ['none', 'None'],
    ['chill', 'Chill'],
  ];
  for (const [value, want] of cases) assert.equal(fmtOpt(value), want, String(value));
});

test('the built-song status: labels escaped, track letters in order, no letter for the piano', () => {
  const cfg = {
    preset: 'RNB',
    key: { name: 'C#m' },
    bpm: 92,
    lengthBars: 32,
    feel: 'half-time',
    energy: 'aggressive',
    complexity: 'busy',
    leadInstrument: 'none',
    tracks: { drums: false, bass: true, chords: true, piano: true, lead: false },
    seed: 0,
  };
  assert.deepEqual(builtSongStatusHtml(cfg).split('<br>'), [
    'Style: <b>R&amp;B</b>',
    'Key: <b>C#m</b> — BPM: <b>92</b> — Bars: <b>32</b>',
    'Feel: <b>Half-time</b> — Energy: <b>Aggressive</b> — Complexity: <b>Busy</b>',
    'Lead: <b>None</b> — Tracks: <b>BC</b>',
    'Seed: <b>0</b>',
  ]);
});
