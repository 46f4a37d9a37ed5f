// The status line: one line of what the page just did, kept in the debug log when there is one. Each line is also
// raised as `tv:status` on the window with { message, line } (the text as written and as shown), for whoever
// follows what the page says.
export const STATUS_TEXTS = new Map([
  ['Error: enter a note.', 'Error: empty note.'],
  ['Note vide.', 'Empty note.'],
  ['Choisis un fichier JSON à importer.', 'Choose a JSON file to import.'],
  ['JSON importé. Tape une note pour charger sa sélection.', 'JSON imported. Type a note to load its selection.'],
  [
    'Ready. Default binding loaded (you can still import another JSON file).',
    'Ready. Preset JSON loaded (you can still import another JSON file).',
  ],
  ['Import a MIDI file first.', 'Import a MIDI file first.'],
  ['Choisir une piste MIDI.', 'Choose a MIDI track.'],
  ['Cette piste ne contient pas de notes.', 'This track contains no notes.'],
  ['Import a JSON file first (note_to_regions.json)', 'Import a JSON file first (note_to_regions.json).'],
  [
    'No valid notes in the sequence (drag notes from the grid or type them).',
    'No valid notes in the sequence (drag notes from the table or type them).',
  ],
  [
    'Viewer prêt. Dépose des notes (drag & drop) sur une vignette pour insérer, ou sur le fond pour ajouter.',
    'Viewer ready. Drag & drop notes onto a thumbnail to insert, or onto the background to add.',
  ],
  ['Sequence cleared. Single-note mode.', 'Sequence cleared. Single-note mode.'],
  ['Mode note unique', 'Single-note mode.'],
  [
    'Mode enchaînement actif : retour note unique pour éditer.',
    'Sequence mode active: switch back to single-note mode to edit.',
  ],
  ['Choisis un fichier MIDI.', 'Choose a MIDI file.'],
  ['MIDI chargé. Choisis une piste.', 'MIDI loaded. Choose a track.'],
  ['Arrête la lecture avant d’importer un MIDI.', 'Stop playback before importing a MIDI file.'],
  ['Stoppe la lecture avant de modifier la boucle.', 'Stop playback before editing the loop.'],
  ['Pause', 'Pause'],
  ['Lecture', 'Play'],
]);

/** The text a message is written as: its English text when it is one of the known messages. */
export function statusText(msg) {
  return typeof msg === 'string' && STATUS_TEXTS.has(msg) ? STATUS_TEXTS.get(msg) : msg;
}

/** Writes one status line: into the debug log when the page has one, else as the text of `debugLog`. */
export function setStatus(win, msg) {
  const line = statusText(msg);
  try {
    if (typeof win.dispatchEvent === 'function' && typeof win.CustomEvent === 'function') {
      win.dispatchEvent(new win.CustomEvent('tv:status', { detail: { message: msg, line } }));
    }
    const log = win.DebugLog;
    if (log && typeof log.add === 'function') {
      log.add('status', line, null, 'status');
      return;
    }
    const el = win.document.getElementById('debugLog');
    if (el) el.textContent = line === undefined || line === null ? '' : String(line);
  } catch {
    // A status line never breaks the step that writes it.
  }
}
