// The dialog's settings kept in local storage between runs: written from the configuration of each Generate,
// read back into the dialog once at start. A storage that refuses is ignored (the settings are then not kept).
import { byId } from '../../core/dom.js';
import { report } from '../../core/report.js';
import { setAdvancedOpen } from './view.js';

const BOXES = { Drums: 'aiTrackDrums', Bass: 'aiTrackBass', Chords: 'aiTrackChords', Lead: 'aiTrackLead' };
const SELECTS = {
  Feel: 'aiFeelSelect',
  Energy: 'aiEnergySelect',
  Complexity: 'aiComplexitySelect',
  Mood: 'aiMoodSelect',
};

function read(win, key) {
  try {
    return win.localStorage.getItem(key);
  } catch {
    /* storage refused: nothing was kept */
    return null;
  }
}

function write(win, key, value) {
  try {
    if (value === null) win.localStorage.removeItem(key);
    else win.localStorage.setItem(key, String(value));
  } catch {
    /* storage refused: the setting is simply not kept */
  }
}

export const pianoUserSet = (win) => byId(win, 'aiTrackPiano')?.dataset?.userSet === '1';

/** The Piano box's own pair of keys, written at once when the player changes the box. */
export function persistPianoBox(win) {
  write(win, 'tvAiTrackPianoSet', '1');
  write(win, 'tvAiTrackPiano', byId(win, 'aiTrackPiano')?.checked ? '1' : '0');
}

/** Writes the settings of a Generate's configuration. */
export function persistUiState(win, cfg) {
  try {
    const flag = (on) => (on ? '1' : '0');
    write(win, 'tvAiPrompt', cfg.prompt);
    write(win, 'tvAiBars', cfg.lengthBars);
    write(win, 'tvAiSeed', cfg.seed);
    for (const name of Object.keys(SELECTS)) write(win, `tvAi${name}`, cfg[name.toLowerCase()] || 'auto');
    write(win, 'tvAiStructure', cfg.structure);
    write(win, 'tvAiLeadInstrument', cfg.leadInstrument);
    for (const name of Object.keys(BOXES)) write(win, `tvAiTrack${name}`, flag(cfg.tracks?.[name.toLowerCase()]));
    const userSet = pianoUserSet(win);
    write(win, 'tvAiTrackPiano', userSet ? flag(cfg.tracks?.piano) : null);
    write(win, 'tvAiTrackPianoSet', userSet ? '1' : null);
    write(win, 'tvAiLockProg', '0');
    write(win, 'tvAiLockGroove', '0');
  } catch (error) {
    report('saving the generator settings', error);
  }
}

/** Fills the dialog from the saved settings. */
export function restoreUiState(win) {
  const el = (id) => byId(win, id);
  const prompt = read(win, 'tvAiPrompt');
  if (prompt && el('aiStyleInput')) el('aiStyleInput').value = prompt;
  const bars = read(win, 'tvAiBars');
  if (bars && el('aiLengthBars')) el('aiLengthBars').value = bars;
  for (const [name, id] of Object.entries(SELECTS)) if (el(id)) el(id).value = read(win, `tvAi${name}`) || 'auto';
  for (const [name, id] of Object.entries(BOXES)) {
    if (el(id)) el(id).checked = (read(win, `tvAiTrack${name}`) ?? '1') === '1';
  }
  const piano = el('aiTrackPiano');
  if (piano) {
    if (read(win, 'tvAiTrackPianoSet') === '1') {
      piano.checked = read(win, 'tvAiTrackPiano') === '1';
      piano.dataset.userSet = '1';
    } else delete piano.dataset.userSet;
  }
  if (el('aiSeedInput')) el('aiSeedInput').value = '';
  setAdvancedOpen(win, read(win, 'tvAiAdvOpen') === '1');
  if (el('aiAdvancedToggle')) el('aiAdvancedToggle').textContent = 'Advanced';
}

/** Remembers whether the Advanced page is open. */
export const persistAdvancedOpen = (win, open) => write(win, 'tvAiAdvOpen', open ? '1' : '0');
export const readManualSeedShown = (win) => read(win, 'tv_ai_manual_seed') === '1';
