// "Clear sequence": the shared clear that empties the sequence and returns to hand entry, Home or Scales.
import { changePiece, resetEdits, setSong, showItems } from '../core/piece.js';
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { askConfirm } from '../core/ask.js';
import { setStatus } from '../core/status.js';
import { stopAllPlayback } from '../views/navigation.js';
import { showSeek } from '../core/seek_bar.js';
import { applyZoom } from '../core/zoom.js';
import { songTicksToSec } from '../core/song_time.js';
import { chooseSplitLead, parseForSource } from '../midifile/import.js';
import { populateTracks } from '../midifile/track_api.js';
import { seqSetFollowFromTime, setPlayerTempo } from '../core/player_steps.js';

const CLEAR_FR = 'Confirmer l’effacement de l’enchaînement ?';
const CLEAR_EN = 'Clear the chain sequence?';
const lower = (v) => String(v ?? '').toLowerCase();

function reloadHeldFile(win) {
  if (!win.midiOriginalBuf) return;
  const sel = byId(win, 'midiTrackSelect');
  const kept = sel && sel.value !== '' && Number.isFinite(Number(sel.value)) ? Number(sel.value) : null;
  const song = attempt('clear: parse the held file', () =>
    parseForSource(win, win.midiOriginalBuf, win.__tvCurrentMidiSource || 'import'),
  );
  if (song) setSong(win, song, 'clear-reload');
  populateTracks(win);
  if (win.midiData?._tvAutoSplitApplied) chooseSplitLead(win);
  if (Number.isFinite(win.midiData?.tempoUs)) {
    setPlayerTempo(win, Math.round(60000000 / win.midiData.tempoUs));
  }
  if (kept === null) return void showSeek(win, 0, 0);
  if (sel) sel.value = String(kept);
  showSeek(win, 0, songTicksToSec(win, win.midiData?.tracks?.[kept]?.durationTicks ?? 0));
}

export function eraseSequence(win) {
  const stays = lower(win.__tvCurrentMidiSource) === 'manual' && lower(win.__viewerMode) === 'sequence';
  attempt('clear: stopMidiPreview', () => {
    win.stopMidiPreview();
    Object.assign(win.midiPreviewState, { offsetSec: 0, startWall: 0, startCtxTime: 0 });
    showSeek(win, 0, win.midiPreviewState.durSec || 0);
    seqSetFollowFromTime(win, 0);
  });
  attempt('clear: __tvVezezoDoriLiveCaptureState', () => {
    win.__tvVezezoDoriLiveCaptureState = { clockTicks: 0, lastPerfMs: null, active: null };
    win.__tvVezezoDoriLiveFocusIdx = 0;
  });
  attempt('clear: seqFollowPtr', () => {
    Object.assign(win, {
      seqFollowPtr: 0,
      seqFollowActiveIdx: -1,
      seqFollowLastTime: 0,
      lastSeqStartTicksDense: null,
      lastSeqStartSecDense: null,
    });
    const box = win.document.querySelector('.viewerbox');
    if (box) box.scrollTop = 0;
  });
  attempt('clear: midiEditsByTrack', () => {
    resetEdits(win, 'clear');
    Object.assign(win, { __tvSeqDeletedBaseIdxByTrack: new Map(), __tvSeqLastEdit: null });
  });
  attempt('clear: lastSeqItems', () => {
    showItems(win, null, 'clear');
    win.seqAnchorStartTicks = null;
  });
  attempt('clear: reloadHeldFile', () => reloadHeldFile(win));
  attempt('clear: noteSequence', () => {
    const text = byId(win, 'noteSequence');
    if (text) text.value = '';
    win.exitSequenceMode();
    if (win.midiData?._virtual) {
      changePiece(win, { midiData: null, midiSeqDetailed: null }, 'clear');
    }
    const zoom = byId(win, 'zoom');
    if (zoom) zoom.value = '50';
    applyZoom(win);
    setStatus(win, 'Sequence cleared. Single-note mode.');
  });
  if (stays) return attempt('clear: reopenHandEntry', () => reopenHandEntry(win));
  stopAllPlayback(win);
  const target = lower(win.__tvSequenceClearReturnTarget) || 'home';
  const go = () => call(win, target === 'scales' ? 'showViewerScales' : 'showViewerHome');
  go();
  win.setTimeout(go, 0);
  win.setTimeout(go, 50);
  win.__tvSequenceClearReturnTarget = '';
}

function reopenHandEntry(win) {
  call(win, '__tvSetMidiSource', 'manual');
  for (const id of ['viewerHome', 'viewerScales', 'carnettoOnlyControls', 'carnettoNoteBlock']) {
    const el = byId(win, id);
    if (el) el.style.display = 'none';
  }
  const wrap = byId(win, 'canvasWrap');
  if (wrap) wrap.style.display = '';
  win.applySequenceRenderFromTextarea({ allowEmpty: true, preferCreationOnEmpty: true });
  win.__tvSequenceClearReturnTarget = '';
}

/** The "Clear sequence" button asks first when notes are in memory. */
export function onClearSequence(win) {
  const inMemory =
    String(byId(win, 'noteSequence')?.value ?? '').trim() !== '' ||
    (Array.isArray(win.lastSeqItems) && win.lastSeqItems.length > 0);
  if (!inMemory) return win.__qbEraseSequenceImpl();
  const lang = win.__carnettoLang;
  const text = lang === 'fr' || !lang ? CLEAR_FR : CLEAR_EN;
  askConfirm(win, text, () => win.__qbEraseSequenceImpl());
}
