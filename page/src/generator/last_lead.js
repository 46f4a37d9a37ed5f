// The final lead notes of the last song built (null before the first): the loader restores their vibrato. Apart
// from the song assembly, so that the page can read them before the generator itself is loaded.
let lastLeadNotes = null;

export const lastAiLeadNotes = () => lastLeadNotes;

export function rememberLeadNotes(notes) {
  lastLeadNotes = notes;
}
