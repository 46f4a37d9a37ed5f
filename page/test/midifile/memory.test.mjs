import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pieceKey, scopedKey } from '../../src/midifile/piece_keys.js';
import { midiPage } from './support/page.mjs';
import { chunk, name, off, on, smf } from './support/smf.mjs';

const melody = (ch, notes) => notes.flatMap((p) => [on(0, ch, p), off(240, ch, p)]);
const SONG = smf([chunk([name('Bass'), ...melody(1, [40, 43])]), chunk([name('Lead'), ...melody(0, [60, 62, 64])])]);
const OTHER = smf([chunk([name('Solo'), ...melody(0, [70, 72])])]);

test('piece keys', () => {
  const ctx = (o) => ({ source: '', name: '', importId: '', scalePath: '', scaleName: '', ...o });
  const cases = [
    [{ source: 'import', importId: 'fnv32:0badf00d:len:12', name: 'a.mid' }, 'midiShift§import§fnv32:0badf00d:len:12'],
    [{ source: 'import', name: 'a.mid' }, 'midiShift§import§a.mid'],
    [{ source: 'import' }, ''],
    [{ source: 'scale', scalePath: 'alto/C major.mid', scaleName: 'C major.mid' }, 'midiShift§scale§alto/C major.mid'],
    [{ source: 'scale' }, ''],
    [{ source: 'ai', importId: 'fnv32:1:len:2' }, 'midiShift§ai§fnv32:1:len:2'],
    [{ source: 'manual' }, 'midiShift§manual§'],
    [{ name: 'x' }, 'midiShift§generic§x'],
    [{}, ''],
  ];
  for (const [given, want] of cases) assert.equal(pieceKey(ctx(given)), want, JSON.stringify(given));
  assert.equal(scopedKey('midiShift§import§id', 'track'), 'midiPiece§track§import§id');
  assert.equal(scopedKey('', 'mixer'), '');
});

test('a piece comes back with its track, octave shift and mix, under another file name too', async () => {
  const page = midiPage();
  const { $, win, importFile } = page;
  await importFile(SONG, 'first.mid');
  $('midiTrackSelect').value = '1';
  $('midiTrackSelect').dispatchEvent(new win.Event('change', { bubbles: true }));
  $('midiOctShift').value = '1';
  win.__tvRememberCurrentMidiOctShift('test');
  win.__midiMixerState.tracks = { 0: { mute: true, vol: 0.3, removed: false, name: '' } };
  await importFile(OTHER, 'other.mid');
  assert.equal($('midiOctShift').value, '0');
  assert.equal($('midiTrackSelect').value, '', 'a new piece leaves the placeholder chosen');
  assert.equal(win.__midiMixerState.tracks[0].mute, false, 'the new piece starts with its own mix');
  await importFile(SONG, 'renamed copy.mid');
  assert.equal($('midiTrackSelect').value, '1');
  assert.equal($('midiOctShift').value, '1');
  assert.deepEqual(win.__midiMixerState.tracks[0], { mute: true, vol: 0.3, removed: false, name: '' });
  const key = `midiPiece§track§import§${win.__tvCurrentImportedStableHash}`;
  assert.deepEqual(JSON.parse(win.localStorage.getItem(key)), { trackIdx: 1, trackName: 'Lead' });
});

test('the stored track is found by name before index', async () => {
  const page = midiPage();
  const { $, win, importFile } = page;
  await importFile(SONG, 'a.mid');
  const id = win.__tvCurrentImportedStableHash;
  const cases = [
    [{ trackIdx: 3, trackName: 'LEAD' }, true, '1'],
    [{ trackIdx: 0, trackName: 'nothing like it' }, true, '0'],
    [{ trackIdx: 5, trackName: 'nothing' }, false, ''],
  ];
  for (const [state, ok, want] of cases) {
    $('midiTrackSelect').value = '';
    win.localStorage.setItem(`midiPiece§track§import§${id}`, JSON.stringify(state));
    assert.equal(
      win.__tvApplySavedMidiTrackSelectionForContext({ source: 'import', importId: id }, { silent: true }),
      ok,
      JSON.stringify(state),
    );
    assert.equal($('midiTrackSelect').value, want);
  }
});

test('generated pieces keep no track; the placeholder stores nothing; favourites get the new track', async () => {
  const page = midiPage();
  const { $, win, importFile } = page;
  await importFile(SONG, 'a.mid');
  const id = win.__tvCurrentImportedStableHash;
  win.localStorage.setItem(
    'tv_menu_favorites_midi_v1',
    JSON.stringify([
      { hash: id, trackIdx: null, trackName: '', ts: 5 },
      { hash: 'other', ts: 9 },
    ]),
  );
  let events = 0;
  win.addEventListener('tv:favorites-updated', () => {
    events += 1;
  });
  $('midiTrackSelect').value = '';
  assert.equal(win.__tvRememberCurrentMidiTrackSelection('test'), false);
  assert.equal(events, 0);
  $('midiTrackSelect').value = '1';
  assert.equal(win.__tvRememberCurrentMidiTrackSelection('test'), true);
  const favs = JSON.parse(win.localStorage.getItem('tv_menu_favorites_midi_v1'));
  assert.deepEqual([favs[0].trackIdx, favs[0].trackName, favs[0].ts > 5, favs[1].ts], [1, 'Lead', true, 9]);
  assert.equal(events, 1);
  win.__tvCurrentMidiSource = 'ai';
  win.__tvCurrentImportedStableHash = 'fnv32:00000001:len:1';
  win.__midiMixerState = { viewerTrack: 1, tracks: { 1: { vol: 0.5 } } };
  assert.equal(win.__tvRememberCurrentMidiMixerState('test'), true);
  assert.equal(win.__tvRememberCurrentMidiTrackSelection('test'), true);
  assert.equal(win.localStorage.getItem('midiPiece§track§ai§fnv32:00000001:len:1'), null);
  assert.equal(win.__tvRestoreMidiMixerStateForContext({}, { silent: true }), true);
  assert.deepEqual([win.__midiMixerState.viewerTrack, win.__midiMixerState.tracks[1].vol], [null, 0.5]);
});

test('a piece change switches the loop off unless kept; storage failures fall back to page memory', async () => {
  const page = midiPage();
  const { win } = page;
  win.loopState = { enabled: true, start: 1, end: 2, hasStart: true, hasEnd: true };
  win.__tvPrepareForMidiPieceChange('test', { keepLoop: true });
  assert.equal(win.loopState.enabled, true);
  win.__tvPrepareForMidiPieceChange('test');
  assert.deepEqual([win.loopState.enabled, win.loopState.startIdx, win.loopState.endTicks], [false, -1, null]);
  win.__tvCurrentMidiSource = 'manual';
  win.localStorage.setItem = () => {
    throw new Error('full');
  };
  win.document.getElementById('midiOctShift').value = '-2';
  win.__tvRememberCurrentMidiOctShift('test');
  win.document.getElementById('midiOctShift').value = '0';
  win.__tvRestoreMidiOctShiftForContext({}, { silent: true });
  assert.equal(win.document.getElementById('midiOctShift').value, '-2');
});
