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
import { canvasUnits } from '../../../src/sequence/canvas_units.js';
import { statusLines } from '../../support/status.mjs';
import { setConfirmDialog } from '../../../src/core/ask.js';
import { givePreviewAudio } from '../../support/preview_audio.mjs';

const CHART =
  '<canvas id="cv"></canvas><div id="bgLayer"></div><div id="seqGifOverlay"><img id="seqGifOverlayImg"></div><div id="seqHighlight"><div id="seqNoteLabel"></div></div>';

export function sequencePage({ engine = 'builtin' } = {}) {
  const page = createPageWindow({ body: BODY });
  const { win, clock } = page;
  win.document.getElementById('canvasWrap').innerHTML = CHART;
  for (const id of ['midiEngine', 'midiEngineSettings']) win.document.getElementById(id).value = engine;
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
    notePreviewState: { ctx },
  });
  givePreviewAudio(win, () => ctx);
  setConfirmDialog(win, (text, onOk, opts) => confirms.push({ text, onOk, opts }));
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

// The web view's 2D context as far as the tiles use it, recording each clear (a clear of the whole canvas is a full
// redraw of the tiles), what the canvas shows: the label of each tile by its centre (in canvas units), and the
// centre of each radial gradient made (a fire orb of the "burn" effect).
export function recordingContext(cv) {
  const clears = [];
  const labels = new Map();
  const orbs = [];
  const gradient = { addColorStop() {} };
  const ctx = new Proxy(
    {
      createRadialGradient: (x, y) => {
        orbs.push([x, y]);
        return gradient;
      },
      createLinearGradient: () => gradient,
      clearRect: (x, y, w, h) => {
        clears.push([x, y, w, h, canvasUnits(cv)]);
        for (const at of labels.keys()) if (at >= x && at <= x + w) labels.delete(at);
      },
      fillText: (text, x) => labels.set(x, text),
      save() {},
      restore() {},
      setTransform() {},
    },
    { get: (target, name) => (name in target ? target[name] : () => {}), set: () => true },
  );
  cv.getContext = () => ctx;
  const full = () => clears.filter(([x, y, w, h, units]) => x === 0 && y === 0 && w === units.w && h === units.h);
  return { clears, full, labels, orbs };
}
