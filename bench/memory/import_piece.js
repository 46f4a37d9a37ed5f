/* global MIDI_B64, MIDI_NAME */
// Shared by the memory benches' page scripts: imports the bench's MIDI piece through the Home import window, as a
// player does, and waits for its tiles. The shell writes MIDI_B64 and MIDI_NAME ahead of the scripts.
window.tvImportPiece = async (until) => {
  const $ = (id) => document.getElementById(id);
  $('busyOverlay')?.remove();
  const bytes = Uint8Array.from(atob(MIDI_B64), (c) => c.charCodeAt(0));
  window.openHomeMidiImportModal();
  const files = new DataTransfer();
  files.items.add(new File([bytes], MIDI_NAME, { type: 'audio/midi' }));
  $('midiFile').files = files.files;
  $('midiFile').dispatchEvent(new Event('change', { bubbles: true }));
  await until('the track list', () => $('homeMidiTrackSelect')?.options.length > 0 && window.midiData);
  $('homeMidiOk').click();
  await until('the tiles', () => window.sequenceMode === true && window.lastSeqItems?.length > 0);
};
