// Entry of the sequence editing area.
import { installEditing } from './install.js';

installEditing(window);
