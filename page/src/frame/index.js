// Entry of the program's frame: header, Settings, top bar, docks and the left panel's collapse.
import { installFrame } from './install.js';

installFrame(window);
