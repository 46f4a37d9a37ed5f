// Entry of the player area.
import { installPlayback } from './install.js';

installPlayback(window);
