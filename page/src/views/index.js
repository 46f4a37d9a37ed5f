// Entry of the viewer's modes and navigation.
import { installViews } from './install.js';

installViews(window);
