// Entry of the home area: the recents store and the loader of stored pieces.
import { installRecents } from './install.js';

installRecents(window);
