// The Home "MIDI to Fingering" window: file, track, difficulty and the split option, then the chosen track as tiles.
import { isTrackRemoved, preferredTrackOf, trackHasPlayableNotes } from './track_api.js';
import { setStatus } from '../core/status.js';
import { forceLearnMode } from '../views/navigation.js';
import { raiseModal } from '../frame/dock.js';
import { tr } from '../i18n/current.js';
import { refreshMixer } from '../sound/mixer_window.js';

const SPEED_OF = { easy: '0.25', normal: '0.75', hard: '1' };
const NO_FILE_LABELS = ['Aucun fichier MIDI', 'No MIDI file', 'No file'];
const $ = (win, id) => win.document.getElementById(id);

export const difficultyOf = (win) => {
  const d = win.__tvHomeMidiImportState?.difficulty;
  return d === 'easy' || d === 'normal' ? d : 'hard';
};

function markDifficulty(win) {
  const d = difficultyOf(win);
  for (const b of win.document.querySelectorAll('#homeMidiDifficultyWrap [data-diff]')) {
    const on = b.getAttribute('data-diff') === d;
    b.classList.toggle('is-active', on);
    b.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
}

function fileLabel(win) {
  const picked = $(win, 'midiFile')?.files?.[0]?.name;
  if (picked) return picked;
  const shown = String($(win, 'midiLoadBtn')?.textContent ?? '').trim();
  if (shown && !NO_FILE_LABELS.includes(shown)) return shown;
  return tr(win, 'noFileChosen') || 'No file chosen';
}

export function updateHomeMidiImportUI(win) {
  const box = $(win, 'homeMidiAutoSplitMono');
  if (box) box.checked = win.__tvAutoSplitMonoImport === true;
  const name = $(win, 'homeMidiFileName');
  if (name) name.textContent = fileLabel(win);
  const main = $(win, 'midiTrackSelect');
  const own = $(win, 'homeMidiTrackSelect');
  if (!main || !own) return;
  const previous = own.value;
  own.replaceChildren(
    ...[...main.options].map((o) => {
      const c = win.document.createElement('option');
      c.value = o.value;
      c.textContent = o.textContent;
      return c;
    }),
  );
  own.value = main.value;
  if (previous && [...own.options].some((o) => o.value === previous) && main.value === '') own.value = previous;
  if (own.value === '') own.value = preferredTrack(win, own);
}

/** The track the window offers first: the best melodic one (drum tracks ranked last), when the list has it. */
function preferredTrack(win, own) {
  const idx = preferredTrackOf(win, win.midiData, 'auto');
  return Number.isInteger(idx) && idx >= 0 && [...own.options].some((o) => o.value === String(idx)) ? String(idx) : '';
}

const HINT = 'Select a track to practice';
const LOCKED = 'Stop playback before importing a MIDI file.';

/** The window's hint line: its own text, or the reason the last OK was refused. */
function showHint(win, refusal = '') {
  const hint = $(win, 'homeMidiHint');
  if (!hint) return;
  hint.textContent = refusal || HINT;
  hint.classList.toggle('is-refusal', Boolean(refusal));
  if (refusal) hint.setAttribute('role', 'alert');
  else hint.removeAttribute('role');
}

const isShown = (win) => $(win, 'homeMidiModal')?.getAttribute('aria-hidden') === 'false';

function setShown(win, shown) {
  for (const id of ['homeMidiBackdrop', 'homeMidiModal']) {
    const el = $(win, id);
    if (!el) continue;
    el.hidden = !shown;
    el.setAttribute('aria-hidden', shown ? 'false' : 'true');
  }
  win.document.body.classList.toggle('modal-open', shown);
}

export function openHomeMidiImportModal(win) {
  win.__tvHomeMidiImportState = { difficulty: 'hard' };
  updateHomeMidiImportUI(win);
  showHint(win);
  markDifficulty(win);
  setShown(win, true);
  // Above any tool window raised before it (Import/Export or Settings floating in the middle).
  for (const id of ['homeMidiBackdrop', 'homeMidiModal']) raiseModal(win, $(win, id));
  $(win, 'homeMidiTrackSelect')?.focus();
}

export const closeHomeMidiImportModal = (win) => setShown(win, false);

function confirm(win) {
  const song = win.midiData;
  const refuse = (text) => {
    setStatus(win, text);
    updateHomeMidiImportUI(win);
    showHint(win, text);
  };
  if (!song?.tracks?.length) return refuse('Choose a MIDI file first.');
  const value = $(win, 'homeMidiTrackSelect')?.value ?? '';
  const idx = Number(value);
  if (value === '' || !Number.isFinite(idx)) return refuse('Choose a MIDI track.');
  if (isTrackRemoved(win, idx) || trackHasPlayableNotes(win, idx) === false) {
    return refuse('This MIDI track is empty. Choose another track.');
  }
  const main = $(win, 'midiTrackSelect');
  if (main) {
    main.value = String(idx);
    main.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  if (!win.__midiMixerState) win.__midiMixerState = { viewerTrack: null, tracks: {} };
  win.__midiMixerState.viewerTrack = idx;
  refreshMixer(win);
  const speed = $(win, 'midiSpeed');
  const want = SPEED_OF[difficultyOf(win)];
  if (speed && speed.value !== want) {
    speed.value = want;
    speed.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  forceLearnMode(win);
  closeHomeMidiImportModal(win);
  $(win, 'midiValidateBtn')?.click();
  win.setTimeout(() => {
    if (win.notePreviewState?._holding !== true) $(win, 'applySequence')?.click();
  }, 70);
}

function bindControls(win) {
  const on = (id, fn, type = 'click') => $(win, id)?.addEventListener(type, fn);
  on('homeImportMidiBtn', () => openHomeMidiImportModal(win));
  on('homeMidiChoose', () => {
    // The player's own button is locked while it holds a piece, paused included: its click would do nothing.
    if ($(win, 'midiChooseBtn')?.disabled) return showHint(win, LOCKED);
    showHint(win);
    $(win, 'midiChooseBtn')?.click();
    win.setTimeout(() => updateHomeMidiImportUI(win), 120);
    win.setTimeout(() => updateHomeMidiImportUI(win), 380);
  });
  for (const b of win.document.querySelectorAll('#homeMidiDifficultyWrap [data-diff]')) {
    b.addEventListener('click', () => {
      win.__tvHomeMidiImportState = { difficulty: b.getAttribute('data-diff') };
      markDifficulty(win);
    });
  }
  on('homeMidiOk', () => confirm(win));
  for (const id of ['homeMidiCancel', 'homeMidiClose']) on(id, () => closeHomeMidiImportModal(win));
  on('homeMidiBackdrop', (e) => {
    if (e.target === e.currentTarget) closeHomeMidiImportModal(win);
  });
  win.document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && isShown(win)) closeHomeMidiImportModal(win);
  });
}

function watchMainList(win) {
  const main = $(win, 'midiTrackSelect');
  const refresh = () => {
    if (isShown(win)) updateHomeMidiImportUI(win);
  };
  main?.addEventListener('change', refresh);
  if (main && typeof win.MutationObserver === 'function') {
    new win.MutationObserver(refresh).observe(main, { childList: true, subtree: true });
  }
  $(win, 'midiFile')?.addEventListener('change', () => win.setTimeout(refresh, 120));
}

export function installHomeWindow(win) {
  win.__tvHomeMidiImportState = { difficulty: 'hard' };
  Object.assign(win, {
    openHomeMidiImportModal: () => openHomeMidiImportModal(win),
    closeHomeMidiImportModal: () => closeHomeMidiImportModal(win),
    updateHomeMidiImportUI: () => updateHomeMidiImportUI(win),
  });
  bindControls(win);
  watchMainList(win);
}
