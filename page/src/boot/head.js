// The head script's entry: runs before the body exists, so every later script finds the guarded names and the bridge.
import { installHead } from './install.js';

installHead(window);
