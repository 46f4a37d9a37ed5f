// Binds the sfz area's window-level names: the instrument parser, the sources, the sample engine and the voice rows.
import { bindAll } from '../core/surface.js';
import { dbToGain, parseOps, stripComments } from './opcodes.js';
import { newParseState, parseFile } from './parser.js';
import { buildPatch, pickRegion } from './regions.js';
import { readText } from './sources.js';

export function installSfz(win) {
  bindAll(win, {
    __tvSfzStripComments: stripComments,
    __tvSfzParseOps: parseOps,
    __tvSfzParseFile: (source, rel, state = newParseState()) => parseFile((p) => readText(win, source, p), rel, state),
    __tvSfzBuildPatch: buildPatch,
    __tvSfzPickRegion: pickRegion,
    __tvSfzDbToGain: dbToGain,
  });
}
