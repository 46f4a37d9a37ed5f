// The sound area's parts as the other areas reach them, made by the real preview audio, note preview and Settings
// controls over contexts the test supplies (a fake audio context on the test's clock): what the page gets before any
// SoundFont is loaded.
import { createPreviewAudio } from '../../src/sound/preview_audio.js';
import { createNotePreview } from '../../src/sound/note_preview.js';
import { createSoundFontEngine } from '../../src/sound/sf_engine.js';
import { createSoundFontUi } from '../../src/sound/sf_ui.js';
import { giveSoundParts } from '../../src/sound/parts.js';

/** `makeContext()` answers each new context the page asks for; `engine` is an optional SoundFont engine. */
export function givePreviewAudio(win, makeContext, { engine } = {}) {
  const audio = createPreviewAudio(win, makeContext);
  const ui = createSoundFontUi(win);
  const selectedKind = () => 'alto';
  // Without a SoundFont engine, the previews have one that cannot start its synthesizer (no worklet library).
  const previewEngine =
    engine ?? createSoundFontEngine({ library: { available: () => false }, clock: win, selectedKind });
  const preview = createNotePreview({
    win,
    audio,
    engine: previewEngine,
    clock: win,
    engineKind: ui.getMidiEngine,
    selectedKind,
    setStatus: ui.setStatus,
  });
  giveSoundParts(win, { ui, audio, engine, preview, selectedKind });
  return audio;
}
