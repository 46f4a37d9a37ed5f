// Entry of the fingering chart area.
import { installFingering } from './install.js';

installFingering(window);
