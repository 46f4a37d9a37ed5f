// The scales area's window-level names, bound once per page.
import { installScalesLibrary } from './library.js';

export function installScales(win, maps) {
  installScalesLibrary(win, maps);
}
