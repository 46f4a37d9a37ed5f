// Entry of the note sequence area.
import { installSequence } from './install.js';

installSequence(window);
