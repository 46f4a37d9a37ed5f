// First of the main script: from here on, every failure an area reports also reaches the program's log file.
import { logReportedFailures } from '../core/page_log.js';

logReportedFailures(window);
