import { test } from 'node:test';
import assert from 'node:assert/strict';
import { midiPage } from './support/page.mjs';
import { installBusyOverlay } from '../../src/boot/install.js';
import { FRAME_MS } from '../support/clock.mjs';
import { chunk, name, off, on, smf, tempo } from './support/smf.mjs';
import { installRecents } from '../../src/home/install.js';
import { RECENTS_KEY } from '../../src/home/recents_list.js';
import { recordingContext } from '../sequence/support/page.mjs';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { readerWarmUp } from '../../src/midifile/warm.js';

const melody = (ch, notes) => notes.flatMap((p, i) => [on(i ? 0 : 0, ch, p), off(240, ch, p)]);
const SONG = smf([
  chunk([name('Tempo'), tempo(600000)]),
  chunk([name('Chords'), ...melody(1, [48, 52, 55])]),
  chunk([name('Lead Sax'), ...melody(0, [60, 62, 64, 65])]),
  chunk([name('Drums'), on(0, 9, 36), off(10, 9, 36)]),
]);
const optionTexts = (sel) => [...sel.options].map((o) => `${o.value}:${o.textContent}`);

test('an import fills the track list, sets the tempo and leaves the placeholder chosen', async () => {
  const { $, statuses, importFile, win } = midiPage();
  let loaded = 0;
  win.addEventListener('tv:midi-import-loaded', () => {
    loaded += 1;
  });
  await importFile(SONG, 'My Song.mid');
  assert.deepEqual(optionTexts($('midiTrackSelect')), [':Choose a track', '1:Chords', '2:Lead Sax', '3:Drums']);
  assert.equal($('midiTrackSelect').value, '');
  assert.equal($('midiLoadBtn').textContent, 'My Song.mid');
  assert.equal($('appBpmInput').value, '100');
  assert.equal(statuses.at(-1), 'MIDI chargé. Choisis une piste.');
  assert.equal(loaded, 1);
  assert.match(win.__tvCurrentImportedStableHash, /^fnv32:[0-9a-f]{8}:len:\d+$/);
  assert.equal(win.__tvMidiImportInProgress, false);
  assert.equal($('midiFile').value, '');
});

test('the busy overlay is up at once, and the file is read as soon as it has been painted', async () => {
  const { $, clock, pick, win } = midiPage();
  $('busyOverlay').setAttribute('aria-hidden', 'true');
  installBusyOverlay(win);
  const seen = [];
  win.addEventListener('tv:piece-change', (e) => {
    if (e.detail.reason === 'import' && win.midiData) seen.push([clock.now, $('busyText').textContent]);
  });
  pick(SONG, 'Tune.mid');
  const run = win.loadMidiFromInput();
  assert.equal($('busyOverlay').getAttribute('aria-hidden'), 'false', 'shown before the first frame');
  while (!seen.length && clock.now < 20 * FRAME_MS) await clock.advance(1);
  await run;
  assert.deepEqual(seen, [[FRAME_MS, 'Analyse du MIDI…']], 'read after one frame, the overlay saying so');
  assert.equal($('busyOverlay').getAttribute('aria-hidden'), 'true', 'and down once the tracks are listed');
});

test('refusals: no file, oversize, not MIDI', async () => {
  const { $, statuses, importFile, win } = midiPage();
  await importFile(SONG, 'first.mid');
  const song = win.midiData;
  await importFile(new Uint8Array(4), 'huge.mid', 20 * 1024 * 1024 + 1);
  assert.equal(statuses.at(-1), 'Erreur MIDI: fichier trop volumineux.');
  assert.equal(win.midiData, song, 'an oversize file leaves the loaded piece as it was');
  await importFile(new TextEncoder().encode('RIFF....WAVE'), 'noise.mid');
  assert.equal(statuses.at(-1), 'Erreur MIDI: MIDI: header MThd manquant');
  assert.equal(win.midiData, null);
  assert.ok(win.midiOriginalBuf.byteLength > 0, 'the bytes stay for the recent pieces');
  Object.defineProperty($('midiFile'), 'files', { value: [], configurable: true });
  await win.loadMidiFromInput();
  assert.equal(statuses.at(-1), 'Choisis un fichier MIDI.');
  assert.equal($('midiLoadBtn').textContent, 'Aucun fichier MIDI');
});

test('a file of exactly the limit is read', async () => {
  const { statuses, importFile } = midiPage();
  await importFile(SONG, 'edge.mid', 20 * 1024 * 1024);
  assert.equal(statuses.at(-1), 'MIDI chargé. Choisis une piste.');
});

test('the Home window: difficulty, track, tiles in Learn mode', async () => {
  const { $, statuses, importFile, settle, win } = midiPage();
  $('homeImportMidiBtn').click();
  assert.equal($('homeMidiModal').getAttribute('aria-hidden'), 'false');
  $('homeMidiOk').click();
  assert.equal(statuses.at(-1), 'Choose a MIDI file first.');
  await importFile(SONG, 'Tune.mid');
  await settle(200);
  assert.deepEqual(optionTexts($('homeMidiTrackSelect')), optionTexts($('midiTrackSelect')));
  assert.equal($('homeMidiFileName').textContent, 'Tune.mid');
  assert.equal($('homeMidiTrackSelect').value, '2', 'the best melodic track comes chosen');
  $('homeMidiTrackSelect').value = '';
  $('homeMidiOk').click();
  assert.equal(statuses.at(-1), 'Choose a MIDI track.');
  assert.equal($('homeMidiHint').textContent, 'Choose a MIDI track.', 'the window says why it stays open');
  assert.equal($('homeMidiModal').getAttribute('aria-hidden'), 'false');
  $('homeMidiDiffEasy').click();
  assert.equal($('homeMidiDiffEasy').getAttribute('aria-pressed'), 'true');
  assert.equal($('homeMidiDiffHard').classList.contains('is-active'), false);
  $('homeMidiTrackSelect').value = '2';
  $('homeMidiOk').click();
  await settle(200);
  assert.equal($('homeMidiModal').getAttribute('aria-hidden'), 'true');
  assert.equal($('midiTrackSelect').value, '2');
  assert.equal($('midiSpeed').value, '0.25');
  assert.equal(win.__midiMixerState.viewerTrack, 2);
  assert.equal($('noteSequence').value, 'C4 D4 E4 F4');
  assert.equal(win.lastSeqItems.length, 4);
  $('homeImportMidiBtn').click();
  assert.equal(win.__tvHomeMidiImportState.difficulty, 'hard', 'opening again starts on Hard');
  win.document.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Escape' }));
  assert.equal($('homeMidiModal').getAttribute('aria-hidden'), 'true');
});

test('import lock while the player holds an audio context', async () => {
  const { $, statuses, win } = midiPage();
  let opened = 0;
  $('midiFile').click = () => {
    opened += 1;
  };
  win.midiPreviewState.ctx = { state: 'suspended' };
  $('midiChooseBtn').click();
  assert.equal(statuses.at(-1), 'Arrête la lecture avant d’importer un MIDI.');
  win.midiPreviewState.ctx = null;
  $('midiChooseBtn').click();
  assert.equal(opened, 1);
  assert.equal(typeof win.__tvFilePickPending, 'object');
});

test('after a Clear, typed notes shown and played are the tiles, not the file cleared away', async () => {
  const { $, confirms, importFile, settle, win, leadStarts } = midiPage();
  await importFile(SONG, 'Tune.mid');
  $('midiTrackSelect').value = '2';
  $('midiValidateBtn').click();
  await settle(100);
  assert.equal(win.lastSeqItems.length, 4);
  $('eraseSequence').click();
  confirms.at(-1).onOk();
  await settle(100);
  $('noteSequence').value = 'G4 A4 B4';
  $('applySequence').click();
  assert.equal(win.midiData._virtual, true, 'the shown notes are a sequence of their own');
  assert.equal($('midiLoadBtn').textContent, 'Aucun fichier MIDI');
  $('midiTone').value = 'sax';
  const before = leadStarts().length;
  $('midiPreviewBtn').click();
  await settle(4000);
  const played = leadStarts()
    .slice(before)
    .map((o) => Math.round(o.frequency.value));
  const hz = (midi) => Math.round(440 * 2 ** ((midi - 69) / 12));
  assert.deepEqual(
    played,
    [67, 69, 71].map((n) => hz(n + win.__instrumentTransposeSemis)),
  );
});

/** The page with Tune.mid's second track shown, played for a moment and paused. */
async function pausedTune() {
  const page = midiPage();
  const { $, importFile, settle } = page;
  await importFile(SONG, 'Tune.mid');
  $('midiTrackSelect').value = '2';
  $('midiValidateBtn').click();
  $('midiPreviewBtn').click();
  await settle(300);
  $('midiPreviewBtn').click();
  await settle(20);
  return page;
}

test('the Home window over a paused piece says why Choose opens no file dialog', async () => {
  const { $, settle, win } = await pausedTune();
  assert.equal($('midiChooseBtn').disabled, true, 'the paused player holds the piece: import is locked');
  $('homeImportMidiBtn').click();
  $('homeMidiChoose').click();
  assert.equal($('homeMidiHint').textContent, 'Stop playback before importing a MIDI file.');
  assert.equal(win.__tvFilePickPending, 0, 'no file dialog was asked for');
  $('midiRestartBtn').click();
  await settle(20);
  $('homeMidiChoose').click();
  assert.equal($('homeMidiHint').textContent, 'Select a track to practice', 'stopped, Choose opens the dialog');
});

test('"Show sequence" on an empty text drops the file with its position, loop and pause flags', async () => {
  const { $, win } = await pausedTune();
  win.loopState = { enabled: true, start: 0.2, end: 0.9, hasStart: true, hasEnd: true, lastJumpAt: 5 };
  $('noteSequence').value = '';
  $('applySequence').click();
  assert.equal(win.midiData._virtual, true);
  assert.deepEqual(
    [win.lastTrackIdx, win.midiOriginalBuf, win.midiPreviewState.isPaused, win.midiPreviewState.seekChangedWhilePaused],
    [null, null, false, false],
  );
  assert.deepEqual(
    [win.loopState.enabled, win.loopState.hasStart, win.loopState.hasEnd, win.loopState.start, win.loopState.end],
    [false, false, false, 0, 0],
  );
  assert.equal($('midiSeekLabel').textContent, '0:00.000');
  assert.equal($('midiLoadBtn').textContent, 'Aucun fichier MIDI');
});

test('the Home window offers the best melodic track first, never a drum track', async () => {
  const cases = [
    ['a lead by name', SONG, '2'],
    [
      'drums first in the file',
      smf([chunk([name('Kit'), ...melody(9, [36, 38, 36])]), chunk([name('Strings'), ...melody(1, [60, 62])])]),
      '1',
    ],
  ];
  for (const [label, bytes, want] of cases) {
    const { $, importFile, settle } = midiPage();
    $('homeImportMidiBtn').click();
    await importFile(bytes, 'Tune.mid');
    await settle(200);
    assert.equal($('homeMidiTrackSelect').value, want, label);
  }
});

test('a second import starts without the tile edits of the first file', async () => {
  const { importFile, win } = midiPage();
  await importFile(SONG, 'first.mid');
  win.midiEditsByTrack.set(2, { detailed: [{ note: 'C4', startTicks: 0, durTicks: 1 }], anchorStartTicks: 0 });
  await importFile(SONG, 'second.mid');
  assert.equal(win.midiEditsByTrack.size, 0);
});

test('an import lists its recent entry once its tiles are on screen, with the track chosen meanwhile', async () => {
  const { $, clock, domContentLoaded, local, pick, win } = midiPage();
  installRecents(win);
  domContentLoaded();
  const drawn = recordingContext($('cv'));
  const order = [];
  win.addEventListener('tv:recents-updated', () => {
    if (!order.some((line) => line.startsWith('entry'))) order.push(`entry at ${clock.now}`);
  });
  const paints = () => drawn.full().length;
  win.addEventListener('tv:midi-import-loaded', () => {
    order.push(`tracks listed at ${clock.now}`);
    // The user picks the lead and opens it at once, before the page had a frame to spare.
    $('midiTrackSelect').value = '2';
    $('midiTrackSelect').dispatchEvent(new win.Event('change', { bubbles: true }));
    $('midiValidateBtn').click();
    const watch = () => (paints() ? order.push(`tiles painted at ${clock.now}`) : win.requestAnimationFrame(watch));
    win.requestAnimationFrame(watch);
  });
  pick(SONG, 'Later.mid');
  const run = win.loadMidiFromInput();
  while (order.length < 3 && clock.now < 2000) await clock.advance(FRAME_MS);
  await run;
  assert.deepEqual(
    order.map((line) => line.split(' at ')[0]),
    ['tracks listed', 'tiles painted', 'entry'],
    order.join(', '),
  );
  const id = win.__tvCurrentImportedStableHash;
  assert.equal(win.__tvLastCapturedMidiHash, id, 'the identity is the one the restores used');
  const entries = JSON.parse(local.getItem(RECENTS_KEY));
  assert.deepEqual(
    entries.map((e) => [e.name, e.hash, e.trackIdx, e.trackName]),
    [['Later.mid', id, 2, 'Lead Sax']],
    'the entry holds the track chosen before it was listed',
  );
});

test('opening an imported track docks the tool windows once, as the file preset places them', async () => {
  const { $, importFile, settle, win } = midiPage();
  await importFile(SONG, 'Docked.mid');
  const stack = $('dockStack');
  const docked = [];
  new win.MutationObserver((records) => {
    for (const r of records) docked.push(...[...r.addedNodes].map((n) => n.id));
  }).observe(stack, { childList: true });
  $('midiTrackSelect').value = '2';
  $('midiTrackSelect').dispatchEvent(new win.Event('change', { bubbles: true }));
  $('midiValidateBtn').click();
  await settle(50);
  assert.equal(win.lastSeqItems.length, 4);
  const placed = ['metroPopup', 'midiMixerModal', 'ioModal'];
  assert.deepEqual(docked, placed, 'each window docked once');
  assert.deepEqual(
    [...stack.children].map((w) => w.id),
    placed,
  );
});

test('the reader and the dark look are warmed once start-up is over and the page is idle, and reads later files as before', async () => {
  const { clock, load, win } = midiPage();
  const idle = [];
  win.requestIdleCallback = (fn) => idle.push(fn);
  const read = () =>
    parseMidi(SONG).tracks.map((track) => [track.name, track.notes.map(({ t, dur, note, ch }) => [t, dur, note, ch])]);
  const before = read();
  await clock.advance(FRAME_MS * 3);
  assert.equal(readerWarmUp(win).state, 'waiting', 'nothing runs before the window has loaded');
  load();
  assert.deepEqual([readerWarmUp(win).state, idle.length], ['waiting', 0], 'the load itself is not held up');
  await clock.advance(FRAME_MS);
  assert.deepEqual([readerWarmUp(win).state, idle.length], ['waiting', 1], 'after the first frame, it waits for idle');
  idle[0]();
  assert.deepEqual(
    readerWarmUp(win),
    { state: 'done', notes: 600, pixels: 6 * 2048 },
    'the warm-up file reads in full; the dark look turns its pictures',
  );
  assert.deepEqual(read(), before);
});

test('the drum track chosen in the list gives way to the chords track, and Validate shows the chords', async () => {
  const { $, statuses, importFile, settle, win } = midiPage();
  await importFile(SONG, 'Band.mid');
  $('midiTrackSelect').value = '3';
  $('midiTrackSelect').dispatchEvent(new win.Event('change', { bubbles: true }));
  assert.equal($('midiTrackSelect').value, '1');
  assert.ok(statuses.includes('Piste batterie ignorée : sélection automatique de Chords.'), statuses.join(' / '));
  $('midiValidateBtn').click();
  await settle(100);
  assert.deepEqual(
    win.lastSeqItems.map((i) => i.note),
    ['C3', 'E3', 'G3'],
  );
});
