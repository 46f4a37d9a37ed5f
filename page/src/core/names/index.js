// The table of every window-level name of the page: one module per owner area, each listing the names it binds
// and, under `outside`, the names it reads that the desktop host, a library script of the page's head or the
// browser defines (the page never binds those). A name is a function, a state value or a wrap point (a function
// other areas extend through an ordered list of wrappers, see surface.js).
import boot from './boot.js';
import core from './core.js';
import debuglog from './debuglog.js';
import dialogs from './dialogs.js';
import dock from './dock.js';
import editing from './editing.js';
import fingering from './fingering.js';
import generator from './generator.js';
import grid from './grid.js';
import help from './help.js';
import home from './home.js';
import i18n from './i18n.js';
import learning from './learning.js';
import live from './live.js';
import midifile from './midifile.js';
import playback from './playback.js';
import policies from './policies.js';
import practice from './practice.js';
import scales from './scales.js';
import sequence from './sequence.js';
import settings from './settings.js';
import sfz from './sfz.js';
import sound from './sound.js';
import views from './views.js';

export const AREAS = {
  boot,
  core,
  debuglog,
  dialogs,
  dock,
  editing,
  fingering,
  generator,
  grid,
  help,
  home,
  i18n,
  learning,
  live,
  midifile,
  playback,
  policies,
  practice,
  scales,
  sequence,
  settings,
  sfz,
  sound,
  views,
};
export const KINDS = ['function', 'state', 'wrap'];

const words = (text) => (text ?? '').split(/\s+/).filter(Boolean);

/** Map name -> { area, kind, outside }; a name listed twice is a fault of the table and throws. */
export function buildTable(areas = AREAS) {
  const table = new Map();
  for (const [area, lists] of Object.entries(areas)) {
    for (const [outside, group] of [
      [false, lists],
      [true, lists.outside ?? {}],
    ]) {
      for (const kind of KINDS) {
        for (const name of words(group[kind])) {
          if (table.has(name)) throw new Error(`window name listed twice: ${name} (${table.get(name).area}, ${area})`);
          table.set(name, { area, kind, outside });
        }
      }
    }
  }
  return table;
}

export const TABLE = buildTable();
