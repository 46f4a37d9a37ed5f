// The page's entry: every area's module is imported from here, in page order, but for the areas opened only from
// Home's tiles and menus, which later.js installs after the first paint.
import { bootPage } from './boot/index.js';
import './core/index.js';
import { giveLaterAreas } from './core/later_areas.js';
// Translations, the page's own dialogs and the debug log first: every later area may write a text, ask a question
// or add a line to the log.
import './i18n/index.js';
import './dialogs/index.js';
import './debuglog/index.js';
import './fingering/index.js';
import './sound/index.js';
// Player and note sequence (tiles, follow, scheduler, player bar).
import './playback/index.js';
// Sampled voices: instrument parser, sources, sample engine, the Advanced Voices rows.
import './sfz/index.js';
import './sequence/index.js';
import './views/index.js';
// The notes grid and the editing of the sequence (selection, tile menu, clipboard, undo, recording).
import './grid/index.js';
import './editing/index.js';
import './handentry/index.js';
// The frame: viewer header, Settings, top bar, dock manager, left panel collapse.
import './frame/index.js';
// MIDI files: reader, track list, import, export, mixer.
import './midifile/index.js';
// Recent pieces: identity, store, byte cache and the loader of stored pieces.
import './home/index.js';
// The scale library, scale practice and the Scales page.
import './scales/index.js';
// The Help & Tips view.
import './help/index.js';
// Instrument input, live scorer and piece grade.
import './live/index.js';
// Practice tools: A-B loop, metronome, count-down, zoom policy, key pulses, timing cues.
import './practice/index.js';
// Page-wide policies last: the theme, keep-alive, Validate hiding and the player's trace points.
import './policies/index.js';

bootPage(window);
// The generator and the learning (later.js) load after the first paint, or when a Home tile asks for them first.
giveLaterAreas(window, () => import('./later.js'));
