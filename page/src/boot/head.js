// The head script: runs before the body exists, so every later script finds the guarded names and the bridge.
import { installBridge } from './bridge_window.js';
import { installHeadGuard } from './guard.js';
import { installPageErrorLog } from '../core/page_log.js';

installPageErrorLog(window);
installHeadGuard(window);
installBridge(window);
