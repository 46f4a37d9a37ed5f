import { test } from 'node:test';
import assert from 'node:assert/strict';
import { midiPage } from './support/page.mjs';
import { chunk, name, off, on, smf } from './support/smf.mjs';
import { setConfirmDialog } from '../../src/core/ask.js';
import { installDialogs } from '../../src/dialogs/install.js';

const melody = (ch, notes) => notes.flatMap((p) => [on(0, ch, p), off(240, ch, p)]);
const SONG = smf([
  chunk([name('Tempo')]),
  chunk([name('Chords'), ...melody(1, [48, 52])]),
  chunk([name('Lead'), ...melody(0, [60, 62])]),
  chunk([name('Drum kit'), on(0, 9, 36), off(10, 9, 36)]),
]);

async function mixerPage() {
  const page = midiPage();
  await page.importFile(SONG, 'm.mid');
  page.$('midiTrackSelect').value = '2';
  page.$('midiTrackSelect').dispatchEvent(new page.win.Event('change', { bubbles: true }));
  page.win.__midiMixerShow();
  const rows = () => [...page.win.document.querySelectorAll('#midiMixerTrackList .mm-item')];
  const row = (idx) => rows().find((r) => r.dataset.trackIdx === String(idx));
  return { ...page, rows, row };
}

test('rows: every track listed, the first viewer 100 %, the others 70 %, drum hint', async () => {
  const { rows, row, win } = await mixerPage();
  assert.deepEqual(
    rows().map((r) => r.querySelector('.mm-title').textContent),
    ['Tempo BG', 'Chords BG', 'Lead VIEWER', 'Drum kit BG DRUMS?'],
  );
  assert.deepEqual(
    rows().map((r) => r.querySelector('input[type=range]').value),
    ['70', '100', '70', '70'],
    'entries are made at the import, while the nearest playable track to the start is the viewer',
  );
  assert.ok(row(2).classList.contains('viewer'));
  assert.equal(win.__midiMixerState.viewerTrack, 2);
});

test('mute and volume change the record, reach the live update and are remembered', async () => {
  const { row, win, statuses } = await mixerPage();
  await win.previewTrack(2);
  // What the running piece's gain for the track is told from now on.
  const ramps = () =>
    win.midiPreviewState.mix.trackGains[1].gain.events.filter(([kind]) => kind === 'linear').map(([, v]) => v);
  const slider = row(1).querySelector('input[type=range]');
  slider.value = '50';
  slider.dispatchEvent(new win.Event('input'));
  assert.equal(win.__midiMixerState.tracks[1].vol, 0.5);
  assert.equal(row(1).textContent.includes('50%'), true);
  const mute = row(1).querySelector('input[type=checkbox]');
  mute.checked = true;
  mute.dispatchEvent(new win.Event('change'));
  assert.deepEqual(
    [win.__midiMixerState.tracks[1].mute, ramps(), statuses.at(-1)],
    [true, [0.5, 0], 'Mixer: Chords -> Muted'],
  );
  const stored = JSON.parse(win.localStorage.getItem(`midiPiece§mixer§import§${win.__tvCurrentImportedStableHash}`));
  assert.deepEqual(stored.tracks[1], { mute: true, vol: 0.5, removed: false, name: '' });
});

test('the track menu: opened by a right-click outside the controls, closed by Escape', async () => {
  const { row, win } = await mixerPage();
  const menu = () => win.document.getElementById('midiMixerTrackContextMenu');
  row(1)
    .querySelector('input[type=range]')
    .dispatchEvent(new win.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
  assert.equal(menu(), null);
  row(1)
    .querySelector('.mm-sub')
    .dispatchEvent(new win.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }));
  assert.equal(menu().hidden, false);
  win.document.dispatchEvent(new win.KeyboardEvent('keydown', { key: 'Escape' }));
  assert.equal(menu().hidden, true);
  assert.equal(
    win.document.getElementById('midiMixerModal').getAttribute('aria-hidden'),
    'false',
    'Escape closes the menu first',
  );
});

test("rename in the page's text dialog: own name in other case clears, blanks change nothing", async () => {
  const { row, win, $, settle } = await mixerPage();
  installDialogs(win);
  const rename = async (typed) => {
    row(1)
      .querySelector('.mm-sub')
      .dispatchEvent(new win.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    win.document.querySelector('#midiMixerTrackContextMenu [data-action=rename]').click();
    assert.equal($('textInputTitle').textContent, 'Rename track');
    $('textInputField').value = typed;
    $('textInputOk').click();
    await settle(0);
  };
  await rename('Melody');
  assert.equal(win.__midiMixerState.tracks[1].name, 'Melody');
  assert.equal([...$('midiTrackSelect').options].find((o) => o.value === '1').textContent, 'Melody');
  assert.equal($('midiTrackSelect').value, '2', 'the chosen track stays chosen');
  await rename('  ');
  assert.equal(win.__midiMixerState.tracks[1].name, 'Melody');
  await rename('CHORDS');
  assert.equal(win.__midiMixerState.tracks[1].name, '');
});

test('remove: the viewer track hands over to the next higher visible track; the last one leaves no viewer', async () => {
  const { row, win, $, statuses } = await mixerPage();
  setConfirmDialog(win, (text, ok) => {
    statuses.push(text);
    ok();
  });
  const remove = (idx) => {
    row(idx)
      .querySelector('.mm-sub')
      .dispatchEvent(new win.MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
    win.document.querySelector('#midiMixerTrackContextMenu [data-action=remove]').click();
  };
  remove(2);
  assert.ok(statuses.includes('Remove "Lead" from this MIDI?'));
  assert.deepEqual(win.__midiMixerState.tracks[2], { mute: true, vol: 0, removed: true, name: '' });
  assert.equal($('midiTrackSelect').value, '1');
  assert.equal(win.__midiMixerState.viewerTrack, 1);
  assert.ok(![...$('midiTrackSelect').options].some((o) => o.value === '2'));
  remove(1);
  assert.equal(win.__midiMixerState.viewerTrack, 3);
  remove(3);
  assert.equal($('midiTrackSelect').value, '');
  assert.equal(win.lastTrackIdx, null);
  assert.deepEqual(statuses.at(-1), 'Track removed: Drum kit');
  assert.equal(
    row(0).querySelector('.mm-title').textContent.startsWith('Tempo'),
    true,
    'tracks without notes stay listed',
  );
});
