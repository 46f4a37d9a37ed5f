// Binds the core's window-level names: the accessors of the loaded piece and the status line.
import { pieceOf } from './piece.js';
import { setStatus } from './status.js';
import { bindAll } from './surface.js';

export function installCore(win) {
  pieceOf(win);
  bindAll(win, { setStatus: (msg) => setStatus(win, msg) });
}
