// Entry of the learning area: the generator's feedback learning and the MIDI style learning.
import { installLearning } from './install.js';

installLearning(window);
