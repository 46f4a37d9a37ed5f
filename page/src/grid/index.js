// Entry of the notes grid area.
import { installGrid } from './install.js';

installGrid(window);
