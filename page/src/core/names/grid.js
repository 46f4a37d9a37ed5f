// Window-level names owned by the notes grid area.
export default {
  function: `
    _invertBrightnessContrastHue180 compareNotes compareNotesByColor displayNoteName getOctaveDisplayOffset
    highlightActiveNote noteLetter noteSortKey noteTileBaseColor pressedKeyFillStyle refreshSeqNoteLabel
    renderNotesList sortedNotes sortedNotesByColor
  `,
  state: '__tvVezezoDoriGridDragActive __tvVezezoDoriGridDragStableIdx',
};
