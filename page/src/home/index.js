// Entry of the home area: the recents store, the loader of stored pieces and the Home view.
import { installHome, installRecents } from './install.js';

installRecents(window);
installHome(window);
