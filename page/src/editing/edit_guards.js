// Asking before a change would throw away the player's tile edits of the current track: a new transposition (which
// rebuilds the track's tiles) and "Show sequence" on an empty text over a loaded file (which drops the file).
import { byId } from '../core/dom.js';
import { dropTrackEdits } from '../core/piece.js';
import { askConfirm } from '../core/ask.js';

const LOSE_FR = 'Tes modifications des notes de cette piste seront perdues. Continuer ?';
const LOSE_EN = 'Your edits to the notes of this track will be lost. Continue?';

function currentTrack(win) {
  const v = byId(win, 'midiTrackSelect')?.value;
  if (v !== undefined && v !== '' && Number.isFinite(Number(v))) return Number(v);
  return Number.isFinite(win.lastTrackIdx) ? win.lastTrackIdx : null;
}

/** The current track of a loaded file carries edits made on its tiles (not only the clean copy of its notes). */
export function hasUserEdits(win) {
  const song = win.midiData;
  const edits = win.midiEditsByTrack;
  const idx = currentTrack(win);
  if (!song || song._virtual || !(edits instanceof Map) || idx === null) return false;
  const entry = edits.get(idx);
  return Boolean(entry) && entry.source !== 'import-clean';
}

const french = (win) => win.__carnettoLang === 'fr' || !win.__carnettoLang;
const question = (win) => (french(win) ? LOSE_FR : LOSE_EN);
// The dialog's own OK word is "Clear": a transposition clears nothing, it rebuilds the track's tiles.
const transposeAnswer = (win) => ({ okText: french(win) ? 'Transposer' : 'Transpose' });

function guardShowOnEmpty(win) {
  const btn = byId(win, 'applySequence');
  let passing = false;
  btn?.addEventListener(
    'click',
    (ev) => {
      if (passing || String(byId(win, 'noteSequence')?.value ?? '').trim() !== '' || !hasUserEdits(win)) return;
      ev.stopImmediatePropagation();
      ev.preventDefault();
      askConfirm(win, question(win), () => {
        passing = true;
        try {
          btn.click();
        } finally {
          passing = false;
        }
      });
    },
    true,
  );
}

function guardTransposition(win) {
  const sel = byId(win, 'midiOctShift');
  if (!sel) return;
  let before = sel.value;
  let passing = false;
  const note = () => {
    before = sel.value;
  };
  for (const type of ['focus', 'mousedown', 'keydown', 'pointerdown']) sel.addEventListener(type, note, true);
  sel.addEventListener(
    'change',
    (ev) => {
      if (passing || !hasUserEdits(win)) return void note();
      ev.stopImmediatePropagation();
      const wanted = sel.value;
      sel.value = before;
      const onYes = () => {
        // The edits go before the rebuild, which would otherwise build the track from them at the old octave.
        dropTrackEdits(win, currentTrack(win), 'transpose');
        sel.value = wanted;
        passing = true;
        try {
          sel.dispatchEvent(new win.Event('change', { bubbles: true }));
        } finally {
          passing = false;
        }
        note();
      };
      askConfirm(win, question(win), onYes, transposeAnswer(win));
    },
    true,
  );
}

export function bindEditGuards(win) {
  guardShowOnEmpty(win);
  guardTransposition(win);
}
