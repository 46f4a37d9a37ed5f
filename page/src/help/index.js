// Entry of the help area: the Help & Tips view.
import { installHelp } from './install.js';

installHelp(window);
