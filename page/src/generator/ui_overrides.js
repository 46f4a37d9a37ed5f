// The dialog's choices as the configuration builder reads them; missing elements read as unticked or "auto".
import { __aiNormalizeDifficulty } from './tempo_key.js';

const TRACK_BOXES = {
  drums: 'aiTrackDrums',
  bass: 'aiTrackBass',
  chords: 'aiTrackChords',
  piano: 'aiTrackPiano',
  lead: 'aiTrackLead',
};
const SELECTS = {
  feel: 'aiFeelSelect',
  energy: 'aiEnergySelect',
  complexity: 'aiComplexitySelect',
  mood: 'aiMoodSelect',
};

/** The difficulty level locked in the dialog's difficulty group, or "". */
export function __aiGetDifficultyLock(doc) {
  const wrap = doc?.getElementById?.('aiDifficultyWrap');
  return wrap ? __aiNormalizeDifficulty(wrap.getAttribute('data-lock')) : '';
}

export function getUiOverrides(doc) {
  const el = (id) => doc?.getElementById?.(id) ?? null;
  const tracks = Object.fromEntries(Object.entries(TRACK_BOXES).map(([name, id]) => [name, Boolean(el(id)?.checked)]));
  const overrides = { tracks, tracksUserSet: { drums: el('aiTrackDrums')?.dataset?.userSet === '1' } };
  for (const [name, id] of Object.entries(SELECTS)) {
    overrides[name] = el(id)?.value || 'auto';
  }
  overrides.difficulty = __aiGetDifficultyLock(doc);
  return overrides;
}
