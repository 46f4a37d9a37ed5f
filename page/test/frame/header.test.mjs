// The viewer header on the page's markup: when it and the player bar fold away, and the watcher that notices
// changes nobody announced.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { framePage } from './support.mjs';

test('the header and the player bar by what is shown', async (t) => {
  const cases = [
    [
      'Home, nothing loaded',
      { mode: 'home', source: '', label: 'Aucun fichier MIDI' },
      { header: false, player: false },
    ],
    [
      'a label in English is no file either',
      { mode: 'home', source: '', label: 'No MIDI file' },
      { header: false, player: false },
    ],
    [
      'the empty label of another language',
      { mode: 'home', source: '', label: 'Keine MIDI-Datei' },
      { header: false, player: false },
    ],
    ['"none" of another language', { mode: 'home', source: '', label: 'なし' }, { header: false, player: false }],
    [
      'hand entry: the player without the header',
      { mode: 'sequence', source: 'manual', label: 'Aucun fichier MIDI' },
      { header: false, player: true },
    ],
    [
      'typed notes shown without a source',
      { mode: 'sequence', source: '', label: 'Aucun fichier MIDI' },
      { header: true, player: true },
    ],
    ['a loaded file', { mode: 'sequence', source: 'import', label: 'song.mid' }, { header: true, player: true }],
    [
      'a loaded file seen from the fingering view',
      { mode: 'fingering', source: 'import', label: 'song.mid' },
      { header: true, player: true },
    ],
  ];
  for (const [name, s, expected] of cases) {
    await t.test(name, () => {
      const p = framePage();
      Object.assign(p.win, { __viewerMode: s.mode, __tvCurrentMidiSource: s.source });
      p.$('midiLoadBtn').textContent = s.label;
      p.win.updateViewerHeader();
      assert.deepEqual(
        {
          header: !p.$('viewerHeader').classList.contains('headerAutoHidden'),
          player:
            !p.$('bottomMenu').classList.contains('playerAutoHidden') &&
            !p.$('bottomLine3').classList.contains('playerAutoHidden'),
        },
        expected,
      );
      p.close();
    });
  }
});

test('title and meta line; a speed or track changed by script shows within 250 ms', async () => {
  const p = framePage();
  p.$('midiLoadBtn').textContent = 'Blue in Green.mid';
  const track = p.$('midiTrackSelect');
  track.innerHTML = '<option value="">Choose a track</option><option value="1">Lead</option>';
  track.value = '1';
  p.$('midiOctShift').value = '3';
  p.win.updateViewerHeader();
  assert.equal(p.$('midiTitle').textContent, 'MIDI: Blue in Green.mid');
  assert.equal(p.$('midiMeta').textContent, 'Track: Lead | Transpose: +3 | Sax: Alto | Speed: x1');
  p.$('midiSpeed').value = '0.5';
  track.value = '';
  await p.clock.advance(250);
  assert.equal(p.$('midiMeta').textContent, 'Track: — | Transpose: +3 | Sax: Alto | Speed: x0.50');
  p.close();
});
