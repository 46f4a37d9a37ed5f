// The core's entry: runs first, so that every area finds the piece's window names bound.
import { installCore } from './install.js';

installCore(window);
