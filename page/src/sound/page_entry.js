// Installs the sound area on the page's window when the page script loads.
import { installSound } from './index.js';

installSound(window);
