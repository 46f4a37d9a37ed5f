// Hand entry: notes typed or played by hand ("manual") shown in the sequence view. The player and the hand-entry
// tools both ask it.
const lower = (v) =>
  String(v ?? '')
    .trim()
    .toLowerCase();

/** Whether the page is in hand entry: manual notes in the sequence view. */
export const isHandEntryContext = (win) =>
  lower(win.__tvCurrentMidiSource) === 'manual' && lower(win.__viewerMode) === 'sequence';

/** Whether played notes go into the sequence: always outside hand entry, in hand entry only while it records. */
export const shouldCaptureLiveInput = (win) =>
  !isHandEntryContext(win) || win.__tvVezezoDoriRecUiState?.phase === 'recording';
