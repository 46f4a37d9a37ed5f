// Entry of the live area: instrument input, scorer and score card.
import { installLive } from './install.js';

installLive(window);
