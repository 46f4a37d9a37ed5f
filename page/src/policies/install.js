// Page-wide policies: the theme, the keep-alive, the note buttons locked while playing, the hidden Validate
// control, and the trace sinks with the player's trace points.
import { onDomReady } from '../boot/startup.js';
import { startKeepAlive } from './keep_alive.js';
import { watchNotesWhilePlaying } from './notes_playing.js';
import { installTheme, keepDarkWithoutStoredTheme } from './theme.js';
import { installTracePoints, installTraceSinks } from './trace.js';
import { watchValidateControls } from './validate_hide.js';

const report = (what, error) => console.warn(`[tovalune] ${what} failed:`, error);

function attempt(what, step) {
  try {
    return step();
  } catch (error) {
    report(what, error);
    return undefined;
  }
}

export function installPolicies(win) {
  attempt('theme', () => installTheme(win, report));
  onDomReady(win, () => keepDarkWithoutStoredTheme(win), 'theme at start');
  attempt('keep-alive', () => startKeepAlive(win));
  attempt('notes grid poll', () => watchNotesWhilePlaying(win));
  onDomReady(win, () => watchValidateControls(win), 'validate control');
  installTraceSinks(win);
  attempt('trace points', () => installTracePoints(win));
}
