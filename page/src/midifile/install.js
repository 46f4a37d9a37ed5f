// The MIDI file area: reader, track list and conversion, split, per-piece memory, import, export, PDF.
import { bindTrackControls } from './track_controls.js';
import { pieceOf, setSong } from '../core/piece.js';
import { installImport } from './import.js';
import { installIoWindow } from './io_window.js';
import { installPieceMemory, prepareForPieceChange, resetNavigationToStart } from './memory_api.js';
import { installTrackApi, populateTracks } from './track_api.js';
import { installHomeWindow, updateHomeMidiImportUI } from './home_window.js';
import { setMidiMenuNavigation } from '../core/navigation.js';
import { exportPartitionPDF } from './pdf_export.js';
import { getSelectedTrackName, getSongName, stripMidiExt } from './pdf_layout.js';
import { readVarLen, readU16BE, readU32BE } from './smf_read.js';
import { warmReaderWhenIdle } from './warm.js';

/** Standard base64 to bytes; invalid text throws. */
export function b64ToArrayBufferStrict(text) {
  const binary = globalThis.atob(String(text));
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
  return out.buffer;
}

export function installMidiFile(win) {
  if (pieceOf(win).midiData === undefined) setSong(win, null, 'start');
  if (win.midiOriginalBuf === undefined) win.midiOriginalBuf = null;
  Object.assign(win, { readVarLen, readU16BE, readU32BE, __b64ToArrayBuffer: b64ToArrayBufferStrict });
  installTrackApi(win);
  installPieceMemory(win);
  installImport(win);
  installHomeWindow(win);
  installIoWindow(win);
  bindTrackControls(win);
  Object.assign(win, {
    exportPartitionPDF: () => exportPartitionPDF(win),
    getSongName: () => getSongName(win),
    getSelectedTrackName: () => getSelectedTrackName(win),
    stripMidiExt,
  });
  setMidiMenuNavigation(win, {
    prepareForPieceChange: (reason, opts) => prepareForPieceChange(win, reason, opts ?? {}),
    resetToStart: (opts) => resetNavigationToStart(win, opts ?? {}),
    populateTracks: () => populateTracks(win),
    updateHomeImport: () => updateHomeMidiImportUI(win),
  });
  win.document.getElementById('exportPdfBtn')?.addEventListener('click', () => exportPartitionPDF(win));
  warmReaderWhenIdle(win);
}
