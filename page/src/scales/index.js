// Entry of the scales area: the built-in library (generated when the page is built, fetched as its own chunk after
// the first paint or when first needed), the scale loader and the practice dialog, and the Scales page.
import { installScales } from './install.js';

installScales(window, () => import('tovalune:scale-library').then((module) => module.default));
