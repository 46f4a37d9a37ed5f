import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pdfFileName, pdfLayout, stripMidiExt, tileOrigin } from '../../src/midifile/pdf_layout.js';

test('layout of the built-in chart: 24 diagrams to a page', () => {
  const l = pdfLayout(343, 1040);
  assert.deepEqual([l.cellW, l.tileW, l.tileH, l.rows, l.perPage], [90, 89, 298, 3, 24]);
  assert.deepEqual(
    [tileOrigin(l, 0), tileOrigin(l, 9)],
    [
      { x: 45, y: 105 },
      { x: 146, y: 419 },
    ],
  );
  assert.equal(Math.ceil(25 / l.perPage), 2);
});

test('titles and file names', () => {
  const cases = [
    ['Blue  Bossa 2.MID ', 'Lead Sax', 'blue_bossa_2_lead_sax_sax.pdf'],
    ['A very long title of forty characters!!.mid', 'Unknown Track', 'a_very_long_tit_unknown_tr_sax.pdf'],
    ['x.kar', 'Piano (right)', 'x_piano__rig_sax.pdf'],
  ];
  for (const [title, track, want] of cases) assert.equal(pdfFileName(title, track), want);
  assert.equal(stripMidiExt('  My   Song.Midi  '), 'My Song');
});
