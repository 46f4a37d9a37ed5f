// Entry of the debug log.
import { installDebugLog } from './install.js';

installDebugLog(window);
