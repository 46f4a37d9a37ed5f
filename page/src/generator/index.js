// The backing-track generator: the Jam Generation dialog, Generate and the loading of the song into the player.
import { installGenerator } from './install.js';

installGenerator(window);
