// The sound area's parts of one window, made when the area is installed: the shared audio context, the SoundFont
// engine and its preload, the note preview and the Settings controls they drive. Other areas reach them through the
// functions below, which take the window and do nothing (answer undefined) while the sound area is not installed.
const given = new WeakMap();

/** Called once by the sound area's install: { ui, audio, engine, preload, preview, selectedKind }. */
export function giveSoundParts(win, parts) {
  given.set(win, parts);
}

/** Whether the sound area is installed on the window. */
export const soundInstalled = (win) => given.has(win);

const partsOf = (win) => given.get(win);

/** The shared audio context (made on first use), or null when none can be made. */
export const ensureNotePreviewAudio = (win) => partsOf(win)?.audio?.ensure();

/** The volume slider's value (0..100) applied to the shared master gain. */
export const applyNotePreviewMasterGainFromUi = (win, v) => partsOf(win)?.audio?.applyMasterGainFromUi(v);

/** The saxophone the SoundFont engine plays: 'tenor' or 'alto' ('alto' before the area is installed). */
export const selectedSaxKind = (win) => partsOf(win)?.selectedKind() ?? 'alto';

/** The Settings' instrument select: 'tenor' or 'alto'. */
export const getSoundFontInstrument = (win) => partsOf(win)?.ui.getSoundFontInstrument();

/** Loads the synthesizer and the SoundFont in `ctx`, its output to `dest` (a promise of the playback record). */
export const sfEnsure = (win, ctx, dest) => partsOf(win)?.engine?.ensure(ctx, dest);

/** One note on a channel of the SoundFont synthesizer (see the engine's scheduleNoteCh). */
export const sfScheduleNoteCh = (win, ...args) => partsOf(win)?.engine?.scheduleNoteCh(...args);

/** Silences every SoundFont note and cancels the timed ones. */
export const sfStopAll = (win) => partsOf(win)?.engine?.stopAll();

/** Preloads the SoundFont with its status shown in Settings (a promise; at once when loaded already). */
export const sfPreloadWithUI = (win) => partsOf(win)?.preload?.preloadWithUI();

/** The SoundFont status pill's text. */
export const setSoundFontStatus = (win, text) => partsOf(win)?.ui.setStatus(text);

/** Enables or disables the Play button while the SoundFont engine cannot play. */
export const setSoundFontPlayEnabled = (win, enabled) => partsOf(win)?.ui.setPlayEnabled(enabled);

/** A short preview of the named note ("C#4"). */
export const playNotePreviewByName = (win, noteName) => partsOf(win)?.preview?.playByName(noteName);

/** Starts a held preview of the named note, until stopNotePreviewHold. */
export const startNotePreviewHoldByName = (win, noteName) => partsOf(win)?.preview?.startHoldByName(noteName);

/** Ends the held preview. */
export const stopNotePreviewHold = (win) => partsOf(win)?.preview?.stopHold();
