// The notes grid on the page: its window-level names, the naming, sort and octave-display selects, the press and
// drag gestures, and the first build at start.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { bindAll } from '../core/surface.js';
import {
  compareNotes,
  compareNotesByColor,
  noteLetter,
  noteSortKey,
  sortedNotes,
  sortedNotesByColor,
} from './names.js';
import { invertBrightnessContrastHue180, noteTileBaseColor, pressedKeyFillStyle } from './colours.js';
import {
  OCTAVE_KEY,
  displayNoteName,
  getOctaveDisplayOffset,
  highlightActiveNote,
  refreshSeqNoteLabel,
  renderNotesList,
} from './render.js';
import { bindGridPress } from './press.js';
import { syncTempoUI } from '../playback/player_state.js';
import { setNotesGrid } from '../core/notes_grid.js';

const remark = (win) =>
  highlightActiveNote(win, byId(win, 'note')?.value ?? byId(win, 'notesBox')?.__qbActiveNoteKey ?? '');

function bindSelects(win) {
  const rebuild = () => {
    renderNotesList(win);
    remark(win);
  };
  byId(win, 'noteNaming')?.addEventListener('change', rebuild);
  byId(win, 'notesSortMode')?.addEventListener('change', rebuild);
  byId(win, 'octaveDisplayMode')?.addEventListener('change', (ev) => {
    attempt('grid: store octave display', () => win.localStorage.setItem(OCTAVE_KEY, String(ev.target.value)));
    renderNotesList(win);
    refreshSeqNoteLabel(win);
    remark(win);
  });
  // The highest note shown depends on the saxophone key.
  byId(win, 'saxKeySettings')?.addEventListener('change', rebuild);
}

export function installGrid(win) {
  bindAll(win, {
    renderNotesList: () => renderNotesList(win),
    highlightActiveNote: (note) => highlightActiveNote(win, note),
    displayNoteName: (note) => displayNoteName(win, note),
    refreshSeqNoteLabel: () => refreshSeqNoteLabel(win),
    getOctaveDisplayOffset: () => getOctaveDisplayOffset(win),
    noteTileBaseColor: (note) => noteTileBaseColor(win, note),
    pressedKeyFillStyle: (note, pulse) => pressedKeyFillStyle(win, note, pulse),
    _invertBrightnessContrastHue180: invertBrightnessContrastHue180,
    noteSortKey,
    compareNotes,
    sortedNotes,
    compareNotesByColor,
    sortedNotesByColor,
    noteLetter,
  });
  setNotesGrid(win, {
    render: () => renderNotesList(win),
    highlight: (note) => highlightActiveNote(win, note),
    refreshLabel: () => refreshSeqNoteLabel(win),
    keyFill: (note, pulse) => pressedKeyFillStyle(win, note, pulse),
    noteColour: (note) => noteTileBaseColor(win, note),
    noteName: (note) => displayNoteName(win, note),
  });
  Object.assign(win, { __tvVezezoDoriGridDragActive: false, __tvVezezoDoriGridDragStableIdx: -1 });
  getOctaveDisplayOffset(win);
  bindSelects(win);
  bindGridPress(win);
  renderNotesList(win);
  win.setTimeout(() => syncTempoUI(win), 0);
}
