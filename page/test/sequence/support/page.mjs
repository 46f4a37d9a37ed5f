// The page's own markup in a happy-dom window with the player, the note sequence and the viewer installed over
// the built-in fingering binding, and a fake audio context that runs with the test's clock.
import { createPageWindow } from '../../support/page_window.mjs';
import { PAGE_BODY as BODY } from '../../support/page_markup.mjs';
import { FakeAudioContext } from '../../support/fake_audio_context.mjs';
import { normalizeNoteKey } from '../../../src/fingering/note_key.js';
import { noteMap, rebuildNormalizedMap } from '../../../src/fingering/binding.js';
import { presetBindingCopy } from '../../../src/fingering/preset_binding.js';
import { noteNameToMidi } from '../../../src/sound/note_names.js';
import { installPlayback } from '../../../src/playback/install.js';
import { installSequence } from '../../../src/sequence/install.js';
import { installViews } from '../../../src/views/install.js';
import { statusLines } from '../../support/status.mjs';

const CHART =
  '<canvas id="cv"></canvas><div id="bgLayer"></div><div id="seqGifOverlay"><img id="seqGifOverlayImg"></div><div id="seqHighlight"><div id="seqNoteLabel"></div></div>';

export function sequencePage({ engine = 'builtin' } = {}) {
  const page = createPageWindow({ body: BODY });
  const { win, clock } = page;
  win.document.getElementById('canvasWrap').innerHTML = CHART;
  win.document.getElementById('midiEngine').value = engine;
  rebuildNormalizedMap(presetBindingCopy());
  const ctx = new FakeAudioContext({ clock });
  const statuses = statusLines(win);
  const confirms = [];
  Object.assign(win, {
    normalizeNoteKey,
    noteNameToMidi,
    __instrumentTransposeSemis: 3,
    __tvFingering: {
      get noteMap() {
        return noteMap;
      },
    },
    ensureNotePreviewAudio: () => ctx,
    notePreviewState: { ctx },
    getMidiEngine: () => win.document.getElementById('midiEngine').value,
    __showConfirmDialog: (text, onOk, opts) => confirms.push({ text, onOk, opts }),
  });
  installPlayback(win);
  installSequence(win);
  installViews(win);
  const $ = (id) => win.document.getElementById(id);
  const show = (text) => {
    $('noteSequence').value = text;
    $('applySequence').click();
  };
  const leadStarts = () => ctx.nodes.filter((n) => n.kind === 'oscillator' && n.type === 'triangle');
  return { ...page, ctx, statuses, confirms, $, show, leadStarts };
}
