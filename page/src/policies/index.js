// Entry of the page-wide policies; runs after every area that it traces.
import { installPolicies } from './install.js';

installPolicies(window);
