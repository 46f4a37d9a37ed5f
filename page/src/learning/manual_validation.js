// The box of low-confidence lead choices after an analysis: a track selector per file (the first 12) and a second
// pass with the chosen tracks.
import { byId } from '../core/dom.js';
import { report } from '../core/report.js';

const MAX_ROWS = 12;

const needing = (answer) =>
  (Array.isArray(answer?.files) ? answer.files : []).filter(
    (f) => f?.ok && f.needs_manual_validation && Array.isArray(f.candidates) && f.candidates.length > 0,
  );

function fileRow(doc, file) {
  const row = doc.createElement('div');
  row.className = 'tvMsManualRow';
  const name = doc.createElement('span');
  name.textContent = file.rel_path;
  name.title = file.rel_path;
  const select = doc.createElement('select');
  select.className = 'tv-dark-select';
  select.dataset.tvMidiOverride = '1';
  select.dataset.rel = file.rel_path;
  for (const c of file.candidates) {
    const o = doc.createElement('option');
    o.value = String(c.track_index);
    o.textContent = `T${c.track_index + 1} • ${Math.round(100 * c.confidence)}% • ${Math.round(c.score)} • ${c.name}`;
    select.append(o);
  }
  select.value = String(file.chosen_track_index);
  row.append(name, select);
  return row;
}

/** The overrides the selectors hold: relative path -> track index. */
export function collectOverrides(box) {
  const overrides = {};
  for (const sel of box.querySelectorAll('select[data-tv-midi-override="1"]')) {
    const value = Number.parseInt(sel.value, 10);
    if (sel.dataset.rel && Number.isFinite(value)) overrides[sel.dataset.rel] = value;
  }
  return overrides;
}

/** `rerun(overrides)` runs the second pass; its failure is shown in the panel's status line. */
export function renderManualValidation(win, answer, rerun, onError) {
  const box = byId(win, 'tvMidiManualValidationBox');
  if (!box) return;
  const files = needing(answer);
  box.replaceChildren();
  if (files.length === 0) {
    box.style.display = 'none';
    return;
  }
  const doc = win.document;
  const intro = doc.createElement('div');
  intro.textContent = 'Low-confidence lead detection. You can validate tracks manually then re-run analysis.';
  const list = doc.createElement('div');
  list.className = 'tvMsManualList';
  list.append(...files.slice(0, MAX_ROWS).map((f) => fileRow(doc, f)));
  const btn = doc.createElement('button');
  btn.type = 'button';
  btn.id = 'tvMidiReanalyzeManualBtn';
  btn.className = 'tvMsBtn';
  btn.textContent = 'Reanalyze with manual selections';
  btn.addEventListener('click', () => {
    Promise.resolve()
      .then(() => rerun(collectOverrides(box)))
      .catch((error) => {
        if (onError) onError(error);
        else report('manual reanalysis', error);
      });
  });
  const note = doc.createElement('div');
  note.textContent = 'Optional. Auto profile is already usable.';
  box.append(intro, list, btn, note);
  box.style.display = 'flex';
}
