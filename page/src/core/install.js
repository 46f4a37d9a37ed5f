// Binds the core's window-level names: the accessors of the loaded piece.
import { pieceOf } from './piece.js';

export function installCore(win) {
  pieceOf(win);
}
