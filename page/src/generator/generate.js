// The Generate action and the new idea. Generate builds the configuration, the file and a fresh title from the
// dialog, reports what it built, saves the dialog's settings, loads the song and, once loaded, files it in the
// recent pieces, keeps it as the last generated song, mixes it, hands it to the feedback learning and closes the
// dialog, unless the player is already typing in it. One Generate at a time: a press while one runs is ignored.
import { byId, isTextField } from '../core/dom.js';
import { attempt, report } from '../core/report.js';
import { captureRecent } from '../core/recents_capture.js';
import { bind } from '../core/surface.js';
import { applyAutoMixerForCfg } from './apply_mix.js';
import { buildConfig } from './config.js';
import { callBuilder } from './hooks.js';
import { learningAdvanceBase, learningQueueFeedback, learningStyleKey } from './learning_port.js';
import { loadSongBlob } from './load_song.js';
import { fnv1a } from './primitives.js';
import { normalizePrompt } from './prompt.js';
import { builtSongStatusHtml, escapeHtml } from './status_text.js';
import { TITLES_STORAGE_KEY, createTitleMaker, titleFileName } from './titles.js';
import { getUiOverrides } from './ui_overrides.js';
import { persistUiState } from './dialog/settings.js';
import { dialogInputs, updateParsedPreview } from './dialog/preview.js';
import { closeDialog, setAiStatus } from './dialog/view.js';

export const EMPTY_PROMPT_TEXT = 'Type a style first (e.g. <b>rock 80 Am</b>).';
export const REMIX_DELAY_MS = 120;
const runs = new WeakMap();

function runState(win) {
  if (!runs.has(win)) {
    const storage = {
      read: () => win.localStorage.getItem(TITLES_STORAGE_KEY),
      write: (text) => win.localStorage.setItem(TITLES_STORAGE_KEY, text),
    };
    runs.set(win, { busy: false, titles: createTitleMaker(storage) });
  }
  return runs.get(win);
}

/** A new song title for `cfg`, remembered as used. */
export const songTitle = (win, cfg) => runState(win).titles.__aiBuildGeneratedSongTitle(cfg);

/** Whether a Generate is running now. */
export const generating = (win) => runState(win).busy;

/** A new idea: a new manual seed when one is typed, else the next automatic song of the prompt's style. */
export function seedDice(win) {
  const { prompt, bars, seedText } = dialogInputs(win);
  if (seedText) {
    const now = win.Date.now();
    const seed = fnv1a(prompt ? `${normalizePrompt(prompt)}|${now}` : String(now)) >>> 0;
    byId(win, 'aiSeedInput').value = String(seed);
    setAiStatus(win, `Seed set to <b>${seed}</b>`);
    updateParsedPreview(win, false);
    return;
  }
  if (!prompt) return void setAiStatus(win, EMPTY_PROMPT_TEXT);
  attempt('new idea', () => {
    const cfg = buildConfig(prompt, bars, '', getUiOverrides(win.document), true);
    const key = String(cfg.__tvLearnKey || learningStyleKey(cfg)).trim();
    if (key) learningAdvanceBase(key);
  });
  setAiStatus(win, '');
  updateParsedPreview(win, false);
}

/** The text of each of the dialog's text fields now, to tell later whether the player has typed since. */
function typedText(win) {
  const fields = byId(win, 'aiMidiModal')?.querySelectorAll('input, textarea, [contenteditable]') ?? [];
  return new Map([...fields].filter(isTextField).map((field) => [field, textOf(field)]));
}

const textOf = (field) => (field.isContentEditable ? field.textContent : field.value);

/** The player is typing in the dialog: the focus is in one of its text fields, whose text changed since `before`. */
function typingInDialog(win, before) {
  const field = win.document.activeElement;
  return before.has(field) && textOf(field) !== before.get(field);
}

function afterLoad(win, cfg, blob, filename, bytes, before) {
  captureRecent(win, 'ai', filename, bytes, null, '');
  bind(win, 'lastGeneratedAiMidi', { filename, cfg, blob });
  attempt('generated song: mix', () => applyAutoMixerForCfg(win, cfg));
  win.setTimeout(() => attempt('generated song: mix again', () => applyAutoMixerForCfg(win, cfg)), REMIX_DELAY_MS);
  learningQueueFeedback(cfg);
  // Closing would take the focus, and the rest of the typing, from a player who already types the next prompt.
  attempt('generated song: close dialog', () => typingInDialog(win, before) || closeDialog(win));
}

/** The song assembly and its part builders, loaded with the first Generate (they are most of the generator). */
const loadAssembly = () => import('./song_file.js');

async function runGenerate(win) {
  const before = typedText(win);
  const { prompt, bars, seedText } = dialogInputs(win);
  if (!prompt) return void setAiStatus(win, EMPTY_PROMPT_TEXT);
  if (win.__tvAiForceNextAutoIdea && !seedText) seedDice(win);
  win.__tvAiForceNextAutoIdea = 0;
  let built;
  try {
    const cfg = buildConfig(
      prompt,
      bars,
      String(byId(win, 'aiSeedInput')?.value ?? '').trim(),
      getUiOverrides(win.document),
      false,
    );
    await loadAssembly();
    const blob = callBuilder('file', cfg);
    const filename = titleFileName(songTitle(win, cfg));
    setAiStatus(win, builtSongStatusHtml(cfg));
    persistUiState(win, cfg);
    built = { cfg, blob, filename, load: await loadSongBlob(win, blob, filename, 'ai') };
  } catch (error) {
    report('Generate', error);
    return void setAiStatus(win, `Error: ${escapeHtml(error?.message ?? String(error))}`);
  }
  const { cfg, blob, filename, load } = built;
  // A song that did not load is not announced as built: the dialog says why instead.
  if (!load.ok) return void setAiStatus(win, escapeHtml(load.message));
  afterLoad(win, cfg, blob, filename, load.bytes, before);
}

/** The Generate action; a second call while one runs returns at once. */
export async function generateFromUI(win) {
  const st = runState(win);
  if (st.busy) return;
  st.busy = true;
  try {
    await runGenerate(win);
  } finally {
    st.busy = false;
  }
}
