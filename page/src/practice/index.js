// Entry of the practice tools.
import { installPractice } from './install.js';

installPractice(window);
