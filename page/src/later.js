// The second entry: the areas opened only from Home's tiles and menus, fetched and installed after the first paint
// (core/later_areas.js) in page order. The backing-track generator: the Jam Generation dialog, Generate and the
// generated song's loading and mix; then the generator's feedback learning and the MIDI style learning.
import './generator/index.js';
import './learning/index.js';
