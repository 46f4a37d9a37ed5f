// The sound area's shared audio context as the other areas reach it, made by the real preview audio over contexts
// the test supplies (a fake audio context on the test's clock): what the page gets before any SoundFont is loaded.
import { createPreviewAudio } from '../../src/sound/preview_audio.js';
import { giveSoundParts } from '../../src/sound/parts.js';

/** `makeContext()` answers each new context the page asks for; `engine` is an optional SoundFont engine. */
export function givePreviewAudio(win, makeContext, { engine } = {}) {
  const audio = createPreviewAudio(win, makeContext);
  giveSoundParts(win, { audio, engine, selectedKind: () => 'alto' });
  return audio;
}
