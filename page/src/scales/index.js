// Entry of the scales area: the built-in library (generated when the page is built), the scale loader and the
// practice dialog, and the Scales page.
import maps from 'tovalune:scale-library';
import { installScales } from './install.js';

installScales(window, maps);
