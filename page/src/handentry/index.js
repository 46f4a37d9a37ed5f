// Entry of the hand-entry area: REC and the Instrument Setup window's presentation in hand entry.
import { installHandEntry } from './install.js';

installHandEntry(window);
