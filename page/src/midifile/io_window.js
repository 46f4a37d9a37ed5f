// The Import/Export tool window: MIDI import and export of chosen tracks, the PDF export, the fingering-chart files.
import { exportCurrentTrackToMidi } from './export_midi.js';
import { openHomeMidiImportModal } from './home_window.js';
import { isTrackRemoved, trackDisplayName } from './track_api.js';
import { noteCount } from './note_store.js';
import { hideWindow, setMinimized, showWindow } from '../core/window_frame.js';
import { raiseModal } from '../frame/dock.js';
import { showAlert } from '../core/ask.js';

const $ = (win, id) => win.document.getElementById(id);
const PAGES = ['ioMainPage', 'ioAdvancedPage', 'ioMidiExportPage'];

function showPage(win, id) {
  for (const p of PAGES) {
    const el = $(win, p);
    if (el) el.hidden = p !== id;
  }
}

const isOpen = (win) => $(win, 'ioModal')?.getAttribute('aria-hidden') === 'false';

function open(win) {
  showPage(win, 'ioMainPage');
  const m = $(win, 'ioModal');
  if (!m) return;
  showWindow(m);
  raiseModal(win, m);
}

function close(win) {
  showPage(win, 'ioMainPage');
  const m = $(win, 'ioModal');
  hideWindow(m);
}

function exportRow(win, idx, track, viewer) {
  const doc = win.document;
  const row = doc.createElement('label');
  row.className = `ioTrackRow${idx === viewer ? ' is-viewer' : ''}`;
  const box = doc.createElement('input');
  box.type = 'checkbox';
  box.checked = true;
  box.dataset.trackIdx = String(idx);
  const count = noteCount(track);
  const pills = [
    idx === viewer && 'Viewer',
    win.midiEditsByTrack?.get?.(idx) ? 'Edited' : null,
    track.isDrums && 'Drums',
  ]
    .filter(Boolean)
    .map((p) => `<span class="mfPill">${p}</span>`)
    .join(' ');
  const name = doc.createElement('span');
  name.textContent = String(trackDisplayName(win, idx, track) ?? track.name);
  const meta = doc.createElement('span');
  meta.innerHTML = ` ${count} note${count > 1 ? 's' : ''} ${pills} <br><small>Track ${idx + 1}</small>`;
  row.append(box, name, meta);
  return row;
}

function updateSummary(win) {
  const boxes = [...win.document.querySelectorAll('#ioMidiExportList input[type=checkbox]')];
  const ticked = boxes.filter((b) => b.checked).length;
  const badge = $(win, 'ioMidiExportSummary');
  if (badge) badge.textContent = `${ticked} / ${boxes.length} selected`;
  const ok = $(win, 'ioMidiExportConfirmBtn');
  if (ok) ok.disabled = ticked === 0;
}

function buildExportPage(win) {
  const list = $(win, 'ioMidiExportList');
  if (!list) return;
  const song = win.midiData;
  const sel = $(win, 'midiTrackSelect');
  const viewer = sel && sel.value !== '' ? Number(sel.value) : null;
  const rows = [];
  (song?.tracks ?? []).forEach((t, i) => {
    if (isTrackRemoved(win, i) === true) return;
    if (noteCount(t) || win.midiEditsByTrack?.get?.(i)) rows.push(exportRow(win, i, t, viewer));
  });
  const visibleTracks = (song?.tracks ?? []).filter((_, i) => isTrackRemoved(win, i) !== true).length;
  if (!rows.length) {
    list.textContent = visibleTracks ? 'No exportable track found in the current MIDI.' : 'No MIDI loaded.';
  } else list.replaceChildren(...rows);
  updateSummary(win);
}

function setAll(win, on) {
  for (const b of win.document.querySelectorAll('#ioMidiExportList input[type=checkbox]')) b.checked = on;
  updateSummary(win);
}

function confirmExport(win) {
  const idx = [...win.document.querySelectorAll('#ioMidiExportList input[type=checkbox]')]
    .filter((b) => b.checked)
    .map((b) => Number(b.dataset.trackIdx));
  if (!idx.length) return void showAlert(win, 'Please select at least one track.');
  const btn = $(win, 'ioMidiExportConfirmBtn');
  btn?.setAttribute('data-idle-label', 'Export selected');
  win.tvRunMidiExport({ trackIndexes: idx, triggerButton: btn });
  close(win);
}

export function installIoWindow(win) {
  win.tvRunMidiExport = (opts) => {
    exportCurrentTrackToMidi(win, opts ?? {});
    return true;
  };
  win.exportCurrentTrackToMidi = (opts) => exportCurrentTrackToMidi(win, opts ?? {});
  const on = (id, fn) => $(win, id)?.addEventListener('click', fn);
  for (const id of ['exportPrimaryBtn', 'exportMenuBtn']) {
    $(win, id)?.addEventListener(
      'click',
      (e) => {
        e.stopImmediatePropagation();
        open(win);
      },
      { capture: true },
    );
  }
  on('exportMidiBtn', () => win.tvRunMidiExport({}));
  on('ioCloseBtn', () => close(win));
  on('ioMinBtn', () => {
    const m = $(win, 'ioModal');
    setMinimized(m, $(win, 'ioMinBtn'), !m.classList.contains('is-minimized'));
  });
  on('ioImportMidiBtn', () =>
    $(win, 'homeImportMidiBtn') ? $(win, 'homeImportMidiBtn').click() : openHomeMidiImportModal(win),
  );
  on('ioExportMidiBtn', () => {
    buildExportPage(win);
    showPage(win, 'ioMidiExportPage');
  });
  on('ioExportPdfBtn', () => $(win, 'exportPdfBtn')?.click());
  on('ioAdvancedBtn', () => showPage(win, 'ioAdvancedPage'));
  for (const id of ['ioAdvancedBackBtn', 'ioMidiExportBackBtn']) on(id, () => showPage(win, 'ioMainPage'));
  for (const [id, target] of [
    ['ioImportInstrumentBtn', 'importInstrumentBtn'],
    ['ioImportJsonBtn', 'importJsonBtn'],
    ['ioExportJsonBtn', 'export'],
  ]) {
    on(id, () => $(win, target)?.click());
  }
  on('ioMidiExportSelectAllBtn', () => setAll(win, true));
  on('ioMidiExportClearBtn', () => setAll(win, false));
  on('ioMidiExportConfirmBtn', () => confirmExport(win));
  $(win, 'ioMidiExportList')?.addEventListener('change', () => updateSummary(win));
  win.document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && isOpen(win)) close(win);
  });
  win.__tvOpenIoModal = () => open(win);
}
