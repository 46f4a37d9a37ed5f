// Loading a generated song into the player: the piece, its tempo, viewed track, lead vibrato, default mix and
// recents entry; the refusals; the automatic mix over the loaded tracks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildConfig } from '../../src/generator/config.js';
import { buildMidiFile } from '../../src/generator/song_file.js';
import { lastAiLeadNotes } from '../../src/generator/last_lead.js';
import { LOAD_TEXT, loadMidiFromBlob, restoreVibrato, sourceOf } from '../../src/generator/load_song.js';
import { generatorPage } from './support/gen_page.mjs';

const TRACKS = { drums: true, bass: true, chords: true, piano: true, lead: true };
const songCfg = (prompt = 'jazz swing in F at 132 bpm, 8 bars', seed = '1234') =>
  buildConfig(prompt, 8, seed, { tracks: TRACKS, tracksUserSet: { drums: true } }, false);
const volumes = (win) => Object.values(win.__midiMixerState.tracks).map((e) => e.vol);

test('a generated song becomes the current piece: tempo, tracks, viewed lead, default mix, recents, sequence', async (t) => {
  const { win, $, statuses, recents, finish, settle } = generatorPage(t);
  const cfg = songCfg();
  const blob = buildMidiFile(cfg);
  assert.equal(await finish(loadMidiFromBlob(win, blob, 'Velvet_Mist.mid', 'ai')), true);
  assert.deepEqual(
    win.midiData.tracks.map((tr) => tr.name),
    ['Drums', 'Bass', 'Chords', 'Piano', 'Lead (sax)'],
  );
  assert.equal($('appBpmInput').value, '132', 'the file tempo (60 000 000 / 454 545 µs) becomes the player tempo');
  assert.equal(win.__tvCurrentMidiSource, 'ai');
  assert.equal($('midiLoadBtn').textContent, 'Velvet_Mist.mid');
  assert.equal(win.currentMidiFileName, 'Velvet_Mist.mid');
  assert.equal(statuses.at(-1), LOAD_TEXT.done);
  assert.equal($('midiTrackSelect').value, '4', 'the lead is viewed');
  // sax-first defaults by role: drums, bass, chords, piano, lead
  assert.deepEqual(volumes(win), [0.65, 0.9, 0.5, 0.55, 0.9]);
  assert.deepEqual(
    recents().map((e) => [e.source, e.name, e.hash]),
    [['ai', 'Velvet_Mist.mid', win.__tvCurrentImportedStableHash]],
  );
  await settle(200);
  assert.ok(win.lastSeqItems.length > 0, 'the viewed track is built as tiles after the two delayed clicks');
  const withVib = lastAiLeadNotes().filter((n) => n.vib?.on).length;
  assert.ok(withVib > 0, 'the fixture song has lead vibrato');
  assert.equal(win.midiData.tracks[4].notes.filter((n) => n.vib?.on).length, withVib);
});

test('refusals leave the player as it was: a song playing, then an unreadable file', async (t) => {
  const { win, statuses, finish } = generatorPage(t);
  const blob = buildMidiFile(songCfg());
  const player = win.midiPreviewState;
  player.ctx = { state: 'suspended' };
  assert.equal(await finish(loadMidiFromBlob(win, blob, 'a.mid', 'ai')), false);
  assert.equal(statuses.at(-1), LOAD_TEXT.locked);
  assert.equal(win.midiData, null);
  player.ctx = null;
  const garbage = new Blob([new TextEncoder().encode('RIFF....WAVE')]);
  assert.equal(await finish(loadMidiFromBlob(win, garbage, 'b.mid', 'ai')), false);
  assert.equal(statuses.at(-1), 'Erreur MIDI: MIDI: header MThd manquant');
});

test('a mix the player stored for the same song is kept; mute switches survive the automatic mix', async (t) => {
  const { win, finish } = generatorPage(t);
  const cfg = songCfg('rock 70 in E, 8 bars', '99');
  const blob = buildMidiFile(cfg);
  await finish(loadMidiFromBlob(win, blob, 'One.mid', 'ai'));
  win.__midiMixerState.tracks[2].vol = 0.2;
  win.__midiMixerState.tracks[1].mute = true;
  await finish(loadMidiFromBlob(win, blob, 'One.mid', 'ai'));
  assert.equal(win.__midiMixerState.tracks[2].vol, 0.2, 'the stored mix of this piece wins over the defaults');
  win.__applyAutoMixerForCfg(cfg);
  const after = win.__midiMixerState.tracks;
  assert.equal(after[1].mute, true);
  assert.equal(after[4].vol, 0.9);
  assert.ok(
    after[0].vol <= 0.65 && after[2].vol <= 0.5 && after[3].vol <= 0.55 && after[1].vol >= 0.85 && after[1].vol <= 0.95,
  );
});

test('vibrato comes back on the lead notes whose start, length and pitch match, zeros as the defaults', () => {
  const note = (t, dur, n, ch) => ({ t, dur, note: n, vel: 90, ch });
  const song = {
    tracks: [
      { name: 'Drums', channel: 9, notes: [note(0, 10, 36, 9)] },
      { name: 'Pad', channel: 0, notes: [note(0, 480, 60, 0)] },
      { name: 'Lead', channel: 2, notes: [note(0, 480, 72, 2), note(480, 240, 74, 2), note(960, 240, 76, 2)] },
    ],
  };
  const snapshot = [
    { t: 0, dur: 480, note: 72, vib: { on: true, tailMs: 0, rateHz: 0, depthCents: 0 } },
    { t: 480, dur: 240, note: 74, vib: { on: true, tailMs: 200, rateHz: 6.25, depthCents: 22 } },
    { t: 960, dur: 250, note: 76, vib: { on: true, tailMs: 200, rateHz: 6, depthCents: 20 } },
    { t: 1200, dur: 240, note: 77, vib: { on: false, tailMs: 200, rateHz: 6, depthCents: 20 } },
  ];
  assert.equal(restoreVibrato(song, snapshot), 2);
  assert.deepEqual(
    song.tracks[2].notes.map((n) => n.vib ?? null),
    [
      { on: true, tailMs: 180, rateHz: 5.5, depthCents: 18 },
      { on: true, tailMs: 200, rateHz: 6.25, depthCents: 22 },
      null,
    ],
  );
  assert.equal(song.tracks[1].notes[0].vib, undefined, 'only the lead track gets vibrato');
  const noChannel2 = { tracks: [song.tracks[0], { name: 'Melody', channel: null, notes: [note(0, 480, 72, 5)] }] };
  assert.equal(
    restoreVibrato(noChannel2, snapshot),
    1,
    'without a channel-2 track the first track off channel 9 is the lead',
  );
});

test('the source of a loaded piece from its hint or its file name', () => {
  for (const [hint, name, want] of [
    [' AI ', 'x.mid', 'ai'],
    ['scale', 'AI_x.mid', 'scale'],
    ['import', 'x.mid', 'import'],
    ['', 'AI_song.mid', 'ai'],
    [undefined, 'my_ai_take.mid', 'ai'],
    ['other', 'song.mid', 'import'],
  ]) {
    assert.equal(sourceOf(hint, name), want, `${hint} ${name}`);
  }
});
