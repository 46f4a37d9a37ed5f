// Installs the sfz area (sampled voices) on the page's window when the page script loads.
import { installSfz } from './install.js';

installSfz(window);
