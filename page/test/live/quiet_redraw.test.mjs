// The instrument area redraws on timers (the grade tick, the watchdog's refreshes): a redraw that finds nothing
// changed must leave the page untouched, or the engine restyles and repaints on every tick of an idle program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPageWindow } from '../support/page_window.mjs';
import { MemoryStorage } from '../support/storage.mjs';
import { writesDuring } from '../support/mutations.mjs';
import { createHud, writeHud } from '../../src/live/hud.js';
import { emptyScoreState } from '../../src/live/scorer_math.js';
import { startPieceGrade } from '../../src/live/grade_page.js';
import { createSettingsSection, drawSettingsSection } from '../../src/live/settings_section.js';

const BODY = `<div id="settingsModal"><div class="settings-body"></div></div>
  <div class="vhRight"><div id="midiMeta"></div><div id="seqChainModeWrap"></div></div>
  <select id="midiSpeed"><option value="1" selected>1</option></select>
  <input id="midiSeek" value="0.6">`;

function setup() {
  const p = createPageWindow({ body: BODY });
  const { win } = p;
  Object.assign(win, {
    __viewerMode: 'sequence',
    __tvCurrentMidiSource: 'import',
    __tvCurrentImportedStableHash: 'fnv32:00000001:len:5',
    lastSeqItems: ['C4', 'D4'],
    lastSeqStartSecDense: [0, 0.5],
    midiPreviewState: {},
  });
  createHud(win.document);
  createSettingsSection(win.document);
  const rt = {
    deps: { storage: new MemoryStorage({ midi_selected_input: 'usb-1' }) },
    devices: [{ id: 'usb-1', name: 'Sax', transport: 'usb' }],
    connected: false,
    status: 'Disconnected',
    lastNote: '—',
    reconnectInFlight: false,
  };
  return { ...p, rt, g: startPieceGrade(win) };
}

test('redraws that find nothing changed write nothing; a change is still written', async () => {
  const { win, clock, rt } = setup();
  const state = {
    ...emptyScoreState(),
    score: 10,
    combo: 1,
    lastResult: 'Perfect',
    lastResultNote: 'C4',
    feedbackSeq: 1,
  };
  const redraws = [
    ['the score card', () => writeHud(win.document, state, true)],
    ['the grade bar, shown, over its ticks', () => clock.advance(600)],
    ['the MIDI settings', () => drawSettingsSection(win.document, rt)],
  ];
  for (const [, redraw] of redraws) await redraw();
  assert.equal(
    win.document.getElementById('tvPieceGradeWrap').classList.contains('is-shown'),
    true,
    'the bar is shown',
  );
  for (const [name, redraw] of redraws) assert.deepEqual(await writesDuring(win, clock, redraw), [], name);

  rt.status = 'Connected';
  rt.connected = true;
  const changed = await writesDuring(win, clock, () => drawSettingsSection(win.document, rt));
  // A changed text is written as a new text or into the one there.
  const wrote = (id) => changed.includes(`childList #${id}`) || changed.includes(`characterData #${id}`);
  assert.ok(wrote('midiInputStatusText') && wrote('midiInputConnectBtn'), String(changed));
  state.feedbackSeq = 2;
  const again = await writesDuring(win, clock, () => writeHud(win.document, state, true));
  assert.ok(again.includes('childList #tvMidiHudResult'), 'a new judgement with the same texts is still heard');
});
