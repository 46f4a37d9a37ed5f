// Entry of the MIDI file area.
import { installMidiFile } from './install.js';

installMidiFile(window);
