// Page-wide policies: the theme, the keep-alive, the note buttons locked while playing, the hidden Validate
// control, and the trace sinks with the player's trace points.
import { attempt, report } from '../core/report.js';
import { onDomReady } from '../core/startup.js';
import { startKeepAlive } from './keep_alive.js';
import { watchNotesWhilePlaying } from './notes_playing.js';
import { installTheme, keepDarkWithoutStoredTheme } from './theme.js';
import { bindAll } from '../core/surface.js';
import { installTracePoints } from './trace.js';
import { watchValidateControls } from './validate_hide.js';

export function installPolicies(win) {
  attempt('theme', () => installTheme(win, report));
  onDomReady(win, () => keepDarkWithoutStoredTheme(win), 'theme at start');
  attempt('keep-alive', () => startKeepAlive(win));
  attempt('notes grid poll', () => watchNotesWhilePlaying(win));
  onDomReady(win, () => watchValidateControls(win), 'validate control');
  // The page's trace sinks: present, and recording nothing.
  bindAll(win, { __tvDbg: { log() {} }, __tvDbgLog: () => {} });
  attempt('trace points', () => installTracePoints(win));
}
