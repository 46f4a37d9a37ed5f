// The hidden track select, the Validate button that turns the chosen track into tiles, and the transpose select.
import { changePiece, editsByTrack } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { rememberShift } from './memory_api.js';
import { preferredTrackOf, trackHasPlayableNotes } from './track_api.js';
import { buildSequenceFromTrack } from '../core/midi_tracks.js';
import { setStatus } from '../core/status.js';
import { updateTopScalesBtn } from '../views/navigation.js';
import { showSeek } from '../core/seek_bar.js';
import { songTicksToSec } from '../core/song_time.js';

const CHORD_WORDS = ['chord', 'harmony', 'pad', 'comp', 'guitar', 'strings', 'brass', 'choir', 'synth'];

/** The tone a chosen track asks for: leads "alto", chord tracks "guitar_clean" over a sax tone; else unchanged. */
export function toneForTrackName(name, currentTone) {
  const n = String(name ?? '').toLowerCase();
  if (CHORD_WORDS.some((w) => n.includes(w))) {
    return currentTone === 'alto' || currentTone === 'sax' ? 'guitar_clean' : currentTone;
  }
  if (n.includes('bass') || ['drum', 'kit', 'perc'].some((w) => n.includes(w))) return currentTone;
  return 'alto';
}

function replaceDrumTrack(win, sel, idx) {
  const song = win.midiData;
  if (!song?.tracks?.[idx]?.isDrums || sel.__tvAutoSwitching) return null;
  const pick = preferredTrackOf(win, song, 'chords');
  if (!Number.isInteger(pick) || pick < 0 || pick === idx || !song.tracks[pick]) return null;
  sel.value = String(pick);
  setStatus(win, `Piste batterie ignorée : sélection automatique de ${song.tracks[pick].name || `Piste ${pick + 1}`}.`);
  return pick;
}

function onTrackChange(win, sel) {
  const idx = Number(sel.value);
  if (!win.midiData || sel.value === '' || !Number.isFinite(idx)) return void showSeek(win, 0, 0);
  if (replaceDrumTrack(win, sel, idx) !== null) {
    sel.__tvAutoSwitching = true;
    try {
      sel.dispatchEvent(new win.Event('change', { bubbles: true }));
    } finally {
      sel.__tvAutoSwitching = false;
    }
    return;
  }
  const tone = byId(win, 'midiTone');
  const next = tone ? toneForTrackName(win.midiData.tracks?.[idx]?.name, tone.value) : null;
  if (tone && next !== tone.value) {
    tone.value = next;
    tone.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  win.__tvPendingPlaybackNav = null;
  const ticks = Number.isFinite(win.midiData.durationTicks)
    ? win.midiData.durationTicks
    : (win.midiData.tracks?.[idx]?.durationTicks ?? 0);
  showSeek(win, 0, songTicksToSec(win, ticks));
}

function onValidate(win) {
  const song = win.midiData;
  const sel = byId(win, 'midiTrackSelect');
  if (!song?.tracks?.length) return void setStatus(win, 'Choisis un fichier MIDI.');
  let idx = Number(sel?.value);
  if (!sel || sel.value === '' || !Number.isFinite(idx)) return void setStatus(win, 'Choisir une piste MIDI.');
  if (trackHasPlayableNotes(win, idx) === false) {
    return void setStatus(win, 'Cette piste MIDI est vide. Choisis une autre piste.');
  }
  const replaced = replaceDrumTrack(win, sel, idx);
  if (replaced !== null) {
    idx = replaced;
    sel.dispatchEvent(new win.Event('change', { bubbles: true }));
  }
  const built = buildSequenceFromTrack(win, idx) ?? { text: [], detailed: [] };
  const detailed = Array.isArray(built.detailed) && built.detailed.length ? built.detailed : null;
  // The validated track becomes the followed one: the next edit is stored as this track's.
  changePiece(win, { midiSeqDetailed: detailed, lastTrackIdx: idx }, 'validate-track');
  win.seqAnchorStartTicks = detailed && Number.isFinite(detailed[0].startTicks) ? detailed[0].startTicks : null;
  if (detailed) {
    editsByTrack(win).set(idx, {
      detailed: detailed.map((d) => ({ ...d })),
      anchorStartTicks: win.seqAnchorStartTicks ?? 0,
      source: 'import-clean',
    });
  }
  const names = Array.isArray(built.text)
    ? built.text
    : String(built.text ?? '')
        .split(/\s+/)
        .filter(Boolean);
  if (!names.length) return void setStatus(win, 'Aucune note à valider dans cette piste.');
  const text = byId(win, 'noteSequence');
  if (text) text.value = names.join(' ');
  setStatus(win, `Séquence importée depuis MIDI (${names.length} notes).`);
  byId(win, 'applySequence')?.click();
}

export function bindTrackControls(win) {
  const sel = byId(win, 'midiTrackSelect');
  sel?.addEventListener('change', () => attempt('track_controls: onTrackChange', () => onTrackChange(win, sel)));
  byId(win, 'midiValidateBtn')?.addEventListener('click', () =>
    attempt('track_controls: onValidate', () => onValidate(win)),
  );
  let started = false;
  win.setTimeout(() => {
    started = true;
  }, 0);
  byId(win, 'midiOctShift')?.addEventListener('change', () => {
    if (!started) return;
    rememberShift(win);
    byId(win, 'midiValidateBtn')?.click();
    win.setTimeout(() => updateTopScalesBtn(win), 120);
  });
}
