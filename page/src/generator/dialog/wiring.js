// The dialog's start: its elements completed (placeholder, suggestions, chips), the saved settings restored, and
// every control wired: close, Generate, keys, difficulty, Advanced and Back, the boxes and the manual seed.
import { byId } from '../../core/dom.js';
import { attempt } from '../../core/report.js';
import { PROMPT_SUGGESTIONS } from '../data/prompt_suggestions.js';
import { generateFromUI, seedDice } from '../generate.js';
import { updateParsedPreview } from './preview.js';
import { persistAdvancedOpen, persistPianoBox, readManualSeedShown, restoreUiState } from './settings.js';
import {
  LEVELS,
  PLACEHOLDER,
  __aiRenderDifficulty,
  buildChips,
  clickDifficulty,
  closeDialog,
  isDialogShown,
  openDialog,
  refreshChips,
  setAdvancedOpen,
  setAiStatus,
  setManualSeedShown,
} from './view.js';

const PREVIEWED = [
  'aiStyleInput',
  'aiLengthBars',
  'aiSeedInput',
  'aiTrackDrums',
  'aiTrackBass',
  'aiTrackChords',
  'aiTrackLead',
  'aiFeelSelect',
  'aiEnergySelect',
  'aiComplexitySelect',
  'aiMoodSelect',
];

/** Opens the dialog; with a prompt in the field a new idea is rolled at once. */
export function showAiModal(win) {
  openDialog(win);
  updateParsedPreview(win, true);
  if (String(byId(win, 'aiStyleInput')?.value ?? '').trim()) seedDice(win);
}

/** The opener of the window: from the Home tile (`origin` "home") the next Generate rolls no extra idea. */
export function openAiBacking(win, origin) {
  if (origin === 'home') win.__tvAiForceNextAutoIdea = 0;
  showAiModal(win);
  if (origin === 'home') setAiStatus(win, '');
}

function completeElements(win) {
  byId(win, 'aiMidiModal')?.classList.add('aiFancyModal');
  const input = byId(win, 'aiStyleInput');
  if (input) input.placeholder = PLACEHOLDER;
  const list = byId(win, 'aiStyleSuggestions');
  if (list && !list.options.length) {
    for (const text of PROMPT_SUGGESTIONS) {
      const opt = win.document.createElement('option');
      opt.value = text;
      list.append(opt);
    }
  }
  buildChips(win);
  for (const level of LEVELS) {
    const btn = byId(win, `aiDiff${level[0].toUpperCase()}${level.slice(1)}`);
    btn?.addEventListener('click', () =>
      attempt('difficulty button', () => clickDifficulty(win, level, (clear) => updateParsedPreview(win, clear))),
    );
  }
  __aiRenderDifficulty(win, 'normal', 'auto');
}

function wireAdvanced(win) {
  const preview = () => updateParsedPreview(win, false);
  byId(win, 'aiAdvancedToggle')?.addEventListener('click', () => {
    setAdvancedOpen(win, true);
    persistAdvancedOpen(win, true);
    preview();
    byId(win, 'aiLengthBars')?.focus({ preventScroll: true });
  });
  byId(win, 'aiAdvancedBack')?.addEventListener('click', () => {
    setAdvancedOpen(win, false);
    persistAdvancedOpen(win, false);
    preview();
    const input = byId(win, 'aiStyleInput');
    input?.focus();
    input?.select?.();
  });
  for (const id of ['aiTrackDrums', 'aiTrackBass', 'aiTrackChords', 'aiTrackLead']) {
    byId(win, id)?.addEventListener('change', (ev) => {
      ev.target.dataset.userSet = '1';
    });
  }
  byId(win, 'aiTrackPiano')?.addEventListener('change', (ev) => {
    ev.target.dataset.userSet = '1';
    persistPianoBox(win);
    preview();
  });
  for (const id of PREVIEWED) {
    for (const type of ['input', 'change']) byId(win, id)?.addEventListener(type, preview);
  }
  const prompt = byId(win, 'aiStyleInput');
  for (const type of ['input', 'change']) prompt?.addEventListener(type, () => refreshChips(win));
  let shown = readManualSeedShown(win);
  setManualSeedShown(win, shown);
  byId(win, 'aiManualSeedToggle')?.addEventListener('click', () => {
    shown = !shown;
    setManualSeedShown(win, shown);
  });
}

function wireActions(win) {
  const generate = () => void generateFromUI(win);
  byId(win, 'aiMidiClose')?.addEventListener('click', () => closeDialog(win));
  byId(win, 'aiMidiBackdrop')?.addEventListener('click', () => closeDialog(win));
  byId(win, 'aiMidiGenerate')?.addEventListener('click', generate);
  for (const id of ['aiStyleInput', 'aiSeedInput']) {
    byId(win, id)?.addEventListener('keydown', (ev) => {
      if (ev.key !== 'Enter' && ev.key !== 'Escape') return;
      ev.preventDefault();
      ev.stopPropagation();
      if (ev.key === 'Enter') generate();
      else closeDialog(win);
    });
  }
  win.document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && isDialogShown(win)) closeDialog(win);
  });
}

/** Once the page is parsed: the dialog completed, filled from the saved settings, previewed and wired. */
export function startDialog(win) {
  completeElements(win);
  restoreUiState(win);
  updateParsedPreview(win, true);
  wireAdvanced(win);
  wireActions(win);
}
