// Window-level names owned by the notes grid area: the ones it binds, and under `pending` the ones it is still to bind.
export default {
  function: `
    _invertBrightnessContrastHue180 compareNotes compareNotesByColor displayNoteName getOctaveDisplayOffset
    highlightActiveNote noteLetter noteSortKey noteTileBaseColor pressedKeyFillStyle refreshSeqNoteLabel
    renderNotesList sortedNotes sortedNotesByColor
  `,
  state: '__tvVezezoDoriGridDragActive __tvVezezoDoriGridDragStableIdx',
};
