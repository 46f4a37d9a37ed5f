// The dialog's preview: a configuration built from the dialog as it stands (with its own random start value)
// that only drives a few controls: the Piano and Drums boxes the player has not set, and the difficulty buttons.
import { byId } from '../../core/dom.js';
import { report } from '../../core/report.js';
import { buildConfig } from '../config.js';
import { parseBpm } from '../prompt.js';
import { getUiOverrides } from '../ui_overrides.js';
import { __aiRenderDifficulty, lockedLevel, setAiStatus } from './view.js';

const PIANO_FAMILIES = new Set([
  'POP_MAINSTREAM',
  'DISCO_4OTF',
  'EDM_HOUSE_TECHNO',
  'FUNK',
  'ROCK_SHUFFLE',
  'JAZZ_SWING',
  'JAZZ_LATIN',
  'JAZZ_MODAL',
  'JAZZ_FUSION',
  'LOFI',
  'RNB',
  'HIPHOP_BOOMBAP',
  'TRAP_HALFTIME',
  'CINEMATIC_SCORE',
  'CLASSICAL',
]);

/** The dialog's prompt, bar count and seed text as Generate reads them. */
export function dialogInputs(win) {
  const prompt = String(byId(win, 'aiStyleInput')?.value ?? '').trim();
  const bars = Number(byId(win, 'aiLengthBars')?.value) || 16;
  const seedText = String(byId(win, 'aiSeedInput')?.value ?? '').trim();
  return { prompt, bars, seedText };
}

function drawLock(win) {
  const lock = lockedLevel(win);
  __aiRenderDifficulty(win, lock || 'normal', lock ? 'lock' : 'auto');
}

export function updateParsedPreview(win, clearStatus) {
  try {
    if (clearStatus) setAiStatus(win, '');
    const { prompt, bars, seedText } = dialogInputs(win);
    if (!prompt) return drawLock(win);
    const cfg = buildConfig(prompt, bars, seedText, getUiOverrides(win.document), true);
    const piano = byId(win, 'aiTrackPiano');
    if (piano && piano.dataset.userSet !== '1') piano.checked = !cfg.noPianoAcc && PIANO_FAMILIES.has(cfg.family);
    const drums = byId(win, 'aiTrackDrums');
    if (drums && drums.dataset.userSet !== '1') drums.checked = Boolean(cfg.tracks.drums);
    if (parseBpm(cfg.norm) !== null) __aiRenderDifficulty(win, 'normal', 'prompt');
    else drawLock(win);
  } catch (error) {
    report('generator preview', error);
  }
  return undefined;
}
