// MIDI export of chosen tracks: one format-1 file, each track from its notes, or from its edited sequence when the
// player edited it in the page.
import { fileBytes, trackEvents, writeTrackChunk } from './smf_write.js';
import { isTrackRemoved, trackDisplayName, trackNotesOf } from './track_api.js';
import { setStatus } from '../core/status.js';
import { hostSave } from '../core/save_text.js';
import { showAlert } from '../core/ask.js';

const EDITED_VELOCITY = 96;
export const rafYield = (win) =>
  new Promise((resolve) => {
    if (typeof win.requestAnimationFrame === 'function') win.requestAnimationFrame(() => resolve());
    else win.setTimeout(resolve, 0);
  });

/** The edit-cache entry of a track that the player changed in the page (not the plain validated copy). */
export function editedEntry(win, idx) {
  const e = win.midiEditsByTrack instanceof Map ? win.midiEditsByTrack.get(idx) : null;
  return e && Array.isArray(e.detailed) && e.detailed.length && e.source !== 'import-clean' ? e : null;
}

/** File name offered for the export. */
export function exportFileName(fileName, chosen, total) {
  const base = String(fileName || 'song')
    .replace(/\.(mid|midi|kar)$/i, '')
    .replace(/[^A-Za-z0-9]/g, '_')
    .toLowerCase();
  if (chosen.length === total) return `${base}_all_tracks.mid`;
  if (chosen.length === 1) return `${base}_track_${chosen[0] + 1}.mid`;
  return `${base}_selected_tracks.mid`;
}

export function chosenTracks(song, indexes, isRemoved) {
  const n = song.tracks.length;
  const given = Array.isArray(indexes) ? indexes.filter((i) => Number.isInteger(i) && i >= 0 && i < n) : [];
  const list = given.length ? [...new Set(given)] : song.tracks.map((_, i) => i);
  return list.filter((i) => !isRemoved(i));
}

function editedEvents(win, track, entry) {
  const notes = trackNotesOf(win, entry.detailed) ?? [];
  if (!notes.length) return null;
  const ch = track.isDrums
    ? 9
    : Number.isFinite(track.channel)
      ? track.channel
      : (track.notes?.find((x) => Number.isFinite(x.ch))?.ch ?? 0);
  const prog = Number.isFinite(track.mainProg) ? track.mainProg : 0;
  return trackEvents({
    isDrums: track.isDrums,
    channel: ch,
    notes: notes.map((n) => ({ ...n, ch, vel: EDITED_VELOCITY, prog })),
  });
}

/** The song's chosen tracks as file bytes, with the number of tracks that could not be written. */
export function buildExport(win, song, chosen) {
  const chunks = [];
  let skipped = 0;
  for (const idx of chosen) {
    try {
      const track = song.tracks[idx];
      const entry = editedEntry(win, idx);
      const events = (entry && editedEvents(win, track, entry)) || trackEvents(track);
      const name = String(trackDisplayName(win, idx, track) ?? track.name ?? '').slice(0, 120);
      chunks.push(writeTrackChunk(name, null, null, song.tempoUs, song.ppq, events, chunks.length === 0));
    } catch {
      skipped += 1;
      win.console?.warn?.('MIDI export: piste ignorée');
    }
  }
  return { bytes: chunks.length ? fileBytes(chunks, song.ppq) : null, skipped, written: chunks.length };
}

function progressButtons(win, trigger) {
  const hidden = win.document.getElementById('exportMidiBtn');
  const list = [[hidden, 'Export MIDI']];
  if (trigger) {
    list.push([trigger, trigger.getAttribute?.('data-idle-label') || trigger.textContent || 'Export selected']);
  }
  return {
    busy() {
      for (const [b] of list) {
        if (b) {
          b.disabled = true;
          b.textContent = 'Exporting…';
        }
      }
    },
    progress(pct) {
      if (hidden) hidden.textContent = `Export... ${pct}%`;
    },
    idle() {
      for (const [b, label] of list) {
        if (b) {
          b.disabled = false;
          b.textContent = label;
        }
      }
    },
  };
}

export async function exportCurrentTrackToMidi(win, { trackIndexes, triggerButton } = {}) {
  const song = win.midiData;
  if (!song?.tracks?.length) return void showAlert(win, 'No MIDI loaded.');
  const ui = progressButtons(win, triggerButton);
  try {
    ui.busy();
    await rafYield(win);
    const chosen = chosenTracks(song, trackIndexes, (i) => isTrackRemoved(win, i) === true);
    if (!chosen.length) return void showAlert(win, 'Please select at least one track.');
    const nonEmpty = chosen.filter((i) => song.tracks[i].notes?.length || editedEntry(win, i)).length;
    setStatus(win, `Export MIDI: préparation (${chosen.length} piste(s) sélectionnée(s), ${nonEmpty} non vide(s)) ...`);
    for (let k = 0; k < chosen.length; k += 6) {
      ui.progress(Math.floor((k / chosen.length) * 100));
      await rafYield(win);
    }
    const out = buildExport(win, song, chosen);
    if (!out.bytes) return void showAlert(win, 'Aucune piste exportable.');
    const name = exportFileName(win.currentMidiFileName, chosen, song.tracks.length);
    if (await hostSave(win, name, 'audio/midi', out.bytes)) {
      setStatus(win, `Export MIDI: enregistré.${out.skipped ? ` (${out.skipped} piste(s) ignorée(s))` : ''}`);
    } else showAlert(win, 'Export MIDI: the file was not saved (save dialog cancelled or write failed).');
  } catch {
    /* the alert tells the user; the cause is in the error the save step reported */
    showAlert(win, 'Erreur export MIDI');
  } finally {
    ui.idle();
  }
}
