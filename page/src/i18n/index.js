// Entry of the translation layer.
import { installI18n } from './install.js';

installI18n(window);
