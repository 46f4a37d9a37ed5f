// Entry of the page's dialogs: confirmation, text input and alert.
import { installDialogs } from './install.js';

installDialogs(window);
