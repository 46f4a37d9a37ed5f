// The two SoundFont synthesizer records: playback (`__sfState`) and held preview (`__sfPreviewState`).

export const SF_BASE_GAIN = 3.5;
export const SAX_PROGRAMS = { alto: 65, tenor: 66 };
export const PREVIEW_CHANNEL = 15;
/**
 * Reverb and chorus of the synthesizer, given when its worklet node is made (the worklet proxy has no call to change
 * them later). Names and ranges are the library's own; the chorus speed is its lowest allowed, 0.29 Hz.
 */
export const SYNTH_SETTINGS = Object.freeze({
  reverbActive: true,
  reverbRoomSize: 0.54,
  reverbDamp: 0.26,
  reverbWidth: 0.9,
  reverbLevel: 0.34,
  chorusActive: true,
  chorusNr: 2,
  chorusLevel: 0.12,
  chorusSpeed: 0.29,
  chorusDepth: 5.5,
});
export const MIN_NOTE_MS = 8;

export const isLeadChannel = (ch) => ch === 0 || ch === PREVIEW_CHANNEL;
export const programFor = (kind) => (kind === 'tenor' ? SAX_PROGRAMS.tenor : SAX_PROGRAMS.alto);

const synthFields = () => ({
  ctx: null,
  ready: null,
  synth: null,
  node: null,
  loadedPath: null,
  sfontId: 0,
  fx: null,
  destNode: null,
  timeouts: [],
  applied: null,
});

export function newPlaybackRecord() {
  return { ...synthFields(), playGen: 0 };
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
