// Entry of the boot area in the main script, imported first: from here on every failure an area reports also reaches
// the program's log file, and the page's file saves go through the host. `bootPage` is the main script's last step.
import { logReportedFailures } from '../core/page_log.js';
import { installHostSave } from './install.js';

export { bootPage } from './install.js';

logReportedFailures(window);
installHostSave(window);
