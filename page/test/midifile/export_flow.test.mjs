import { test } from 'node:test';
import assert from 'node:assert/strict';
import { midiPage } from './support/page.mjs';
import { parseMidi } from '../../src/midifile/smf_read.js';
import { chunk, name, off, on, prog, smf } from './support/smf.mjs';
import { installHostSave } from '../../src/boot/install.js';
import { createFakeHost } from '../support/host.mjs';
import { setAlertDialog } from '../../src/core/ask.js';

const SONG = smf([
  chunk([name('Chords'), prog(0, 1, 24), on(0, 1, 48), on(0, 1, 52), off(480, 1, 48), off(0, 1, 52)]),
  chunk([name('Lead Sax'), prog(0, 0, 65), on(0, 0, 60, 70), off(240, 0, 60), on(0, 0, 62, 70), off(240, 0, 62)]),
]);

// The page's save goes through the real boot save over a fake host whose dialog answers the name offered (saved)
// or nothing (cancelled): `saved` lists what the dialog offered and what reached the disk.
function saveThroughHost(page, saveAnswer = true) {
  const saver = createFakeHost({ save: (options) => (saveAnswer ? `/exports/${options.defaultPath}` : null) });
  Object.assign(page.win, saver.globals);
  installHostSave(page.win);
  return () =>
    saver.dialogs.map((d) => ({
      fileName: d.options.defaultPath,
      filter: d.options.filters?.[0]?.name,
      bytes: saver.files.get(`/exports/${d.options.defaultPath}`),
    }));
}

async function exportWith(page, opts, saveAnswer = true) {
  const alerts = [];
  const files = saveThroughHost(page, saveAnswer);
  setAlertDialog(page.win, (t) => alerts.push(t));
  const run = page.win.exportCurrentTrackToMidi(opts);
  for (let i = 0; i < 20; i += 1) await page.settle(20);
  await run;
  return { saved: files(), alerts };
}

test('export: the chosen tracks from their notes, an edited track from its edits', async () => {
  const page = midiPage();
  await page.importFile(SONG, 'Blue Bossa 2.MID');
  page.win.midiEditsByTrack = new Map([
    [
      0,
      {
        detailed: [{ note: 'C3', rawMidi: 48, mappedMidi: 48, startTicks: 0, durTicks: 480 }],
        anchorStartTicks: 0,
        source: 'import-clean',
      },
    ],
    [
      1,
      {
        detailed: [
          { note: 'E4', startTicks: 0, durTicks: 100 },
          { note: 'G4', startTicks: 100, durTicks: 100 },
        ],
        anchorStartTicks: 0,
      },
    ],
  ]);
  const { saved, alerts } = await exportWith(page, {});
  assert.deepEqual(alerts, []);
  assert.equal(saved[0].fileName, 'blue_bossa_2_all_tracks.mid');
  assert.equal(saved[0].filter, 'MIDI');
  const back = parseMidi(saved[0].bytes);
  assert.deepEqual(
    back.tracks.map((t) => t.notes.map((n) => [n.t, n.dur, n.note, n.vel, n.ch, n.prog])),
    [
      [
        [0, 480, 48, 100, 1, 24],
        [0, 480, 52, 100, 1, 24],
      ],
      [
        [0, 100, 64, 96, 0, 65],
        [100, 100, 67, 96, 0, 65],
      ],
    ],
  );
  assert.equal(page.statuses.at(-1), 'Export MIDI: enregistré.');
  assert.equal(page.$('exportMidiBtn').disabled, false);
  assert.equal(page.$('exportMidiBtn').textContent, 'Export MIDI');
});

test('export refusals and a cancelled save', async () => {
  const page = midiPage();
  assert.deepEqual((await exportWith(page, {})).alerts, ['No MIDI loaded.']);
  await page.importFile(SONG, 'x.mid');
  page.win.__midiMixerState = { viewerTrack: null, tracks: { 0: { removed: true }, 1: { removed: true } } };
  assert.deepEqual((await exportWith(page, { trackIndexes: [0, 1] })).alerts, ['Please select at least one track.']);
  page.win.__midiMixerState = { viewerTrack: null, tracks: { 0: { removed: true } } };
  const cancelled = await exportWith(page, { trackIndexes: [0, 1] }, false);
  assert.equal(cancelled.saved[0].fileName, 'x_track_2.mid');
  assert.equal(cancelled.saved[0].bytes, undefined);
  assert.equal(cancelled.alerts.length, 1);
  assert.match(cancelled.alerts[0], /not saved/);
});

test('the export page of the Import/Export window lists tracks and exports the ticked ones', async () => {
  const page = midiPage();
  await page.importFile(SONG, 'Tune.mid');
  page.$('midiTrackSelect').value = '1';
  page.win.__tvOpenIoModal();
  page.$('ioExportMidiBtn').click();
  const rows = [...page.win.document.querySelectorAll('#ioMidiExportList .ioTrackRow')];
  assert.deepEqual(
    rows.map((r) => r.textContent.replace(/\s+/g, ' ').trim()),
    ['Chords 2 notes Track 1', 'Lead Sax 2 notes Viewer Track 2'],
  );
  assert.equal(page.$('ioMidiExportSummary').textContent, '2 / 2 selected');
  page.$('ioMidiExportClearBtn').click();
  assert.equal(page.$('ioMidiExportConfirmBtn').disabled, true);
  rows[0].querySelector('input').checked = true;
  page.$('ioMidiExportList').dispatchEvent(new page.win.Event('change'));
  assert.equal(page.$('ioMidiExportSummary').textContent, '1 / 2 selected');
  const saved = saveThroughHost(page);
  page.$('ioMidiExportConfirmBtn').click();
  assert.equal(page.$('ioModal').getAttribute('aria-hidden'), 'true');
  for (let i = 0; i < 20; i += 1) await page.settle(20);
  assert.deepEqual(
    saved().map((f) => [f.fileName, parseMidi(f.bytes).tracks.length]),
    [['tune_track_1.mid', 1]],
  );
});
