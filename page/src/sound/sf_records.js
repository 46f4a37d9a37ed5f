// The two SoundFont synthesizer records: playback (`__sfState`) and held preview (`__sfPreviewState`).

export const SF_BASE_GAIN = 3.5;
export const SAX_PROGRAMS = { alto: 65, tenor: 66 };
export const PREVIEW_CHANNEL = 15;
export const REVERB = [0.54, 0.26, 0.9, 0.34];
export const CHORUS = [2, 0.12, 0.25, 5.5, 1];
export const MIN_NOTE_MS = 8;

export const isLeadChannel = (ch) => ch === 0 || ch === PREVIEW_CHANNEL;
export const programFor = (kind) => (kind === 'tenor' ? SAX_PROGRAMS.tenor : SAX_PROGRAMS.alto);

const synthFields = () => ({ ctx: null, ready: null, synth: null, node: null, loadedPath: null, sfontId: 0, fx: null,
  destNode: null, timeouts: [] });

export function newPlaybackRecord() {
  return { ...synthFields(), _fxInit: false, playGen: 0 };
}

export function newPreviewRecord() {
  return { ...synthFields(), currentProg: null };
}

/** Puts the record's synthesizer fields back to their start; `keep` names fields that survive. */
export function resetSynthFields(rec, initial, keep = []) {
  const saved = Object.fromEntries(keep.map((k) => [k, rec[k]]));
  for (const k of ['_saxPbInitByCh', 'auxNoiseBuf', '_loading']) delete rec[k];
  Object.assign(rec, initial, saved);
}
