// Entry of the boot area in the main script, imported first: the page under the busy overlay may be drawn from here
// on, every failure an area reports also reaches the program's log file, and the page's file saves go through the
// host. `bootPage` is the main script's last step.
import { logReportedFailures } from '../core/page_log.js';
import { installHostSave } from './install.js';
import { showPage } from './page_shown.js';

export { bootPage } from './install.js';

showPage(window);
logReportedFailures(window);
installHostSave(window);
