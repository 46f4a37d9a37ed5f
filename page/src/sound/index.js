// Installs the sound area on the page's window when the page script loads.
import { installSound } from './install.js';

installSound(window);
