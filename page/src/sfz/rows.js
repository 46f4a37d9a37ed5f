// The five voice rows: mode and program selects, status text, "Choose folder" with its folder input, "Reset".
import { byId } from '../core/dom.js';
import { KINDS } from './config.js';
import { forgetPatch } from './state.js';

const PICK_POLL_MS = 200;
const PICK_WAIT_MS = 6000;
export const cap = (kind) => kind[0].toUpperCase() + kind.slice(1);
export const rowEl = (win, kind, part) => byId(win, `sfz${cap(kind)}${part}`);

/** The row side of the voices: what voices.js writes, and `bind(voices)` for the controls. */
export function createRowsUi(win, state) {
  const ui = {
    setStatus(kind, text) {
      const el = rowEl(win, kind, 'Status');
      if (el) el.textContent = text;
    },
    setProgOptions(kind, list, selected) {
      const sel = rowEl(win, kind, 'ProgSettings');
      if (!sel) return;
      const doc = win.document;
      const option = (value, text) => Object.assign(doc.createElement('option'), { value, textContent: text });
      sel.replaceChildren(option('', 'Program'), ...list.map((p) => option(p, p)));
      if (selected && !list.includes(selected)) sel.append(option(selected, selected));
      sel.value = selected ?? '';
    },
    setMode(kind, mode) {
      const sel = rowEl(win, kind, 'ModeSettings');
      if (!sel) return;
      sel.value = mode;
      const summary = rowEl(win, kind, 'Row')?.querySelector('.tvVoiceSummary');
      if (summary) summary.textContent = sel.selectedOptions?.[0]?.textContent ?? '';
    },
    bind: () => {},
  };
  ui.bindWith = (voices) => {
    ui.bind = () => KINDS.forEach((kind) => bindRow(win, state, voices, ui, kind));
  };
  return ui;
}

function onModeChange(state, voices, ui, kind, mode) {
  state.cfg[kind].mode = mode;
  voices.save();
  state.warmupTok[kind] += 1;
  if (mode === 'default') return ui.setStatus(kind, 'Idle');
  if (!state.dirs[kind]) return ui.setStatus(kind, 'Choose folder');
  if (!state.cfg[kind].prog) return ui.setStatus(kind, 'No program');
  ui.setStatus(kind, 'OK');
  voices.warmup(kind);
}

function onProgChange(state, voices, ui, kind, prog) {
  state.cfg[kind].prog = prog;
  voices.save();
  forgetPatch(state, kind);
  state.warmupTok[kind] += 1;
  ui.setStatus(kind, prog ? 'OK' : 'No program');
  if (prog && voices.sfzMode(kind)) voices.warmup(kind);
}

function bindPicker(win, voices, ui, kind) {
  const input = rowEl(win, kind, 'FolderInput');
  const label = rowEl(win, kind, 'ChooseBtnLbl');
  if (!input) return ui.setStatus(kind, 'No picker');
  let handed = null;
  let poll = null;
  const handOver = () => {
    const files = input.files;
    if (!files || files.length === 0 || files === handed) return;
    handed = files;
    win.clearInterval(poll);
    ui.setStatus(kind, `Picked ${files.length}`);
    voices.pickFiles(kind, files);
  };
  const watch = () => {
    win.clearInterval(poll);
    let ticks = 0;
    poll = win.setInterval(() => {
      if (input.files?.length) return handOver();
      ticks += 1;
      if (ticks * PICK_POLL_MS < PICK_WAIT_MS) return;
      win.clearInterval(poll);
      ui.setStatus(kind, 'No files received');
    }, PICK_POLL_MS);
  };
  label?.addEventListener('click', () => {
    ui.setStatus(kind, 'Picking...');
    input.value = '';
    handed = null;
  });
  input.addEventListener('click', () => {
    ui.setStatus(kind, 'Picking…');
    watch();
  });
  input.addEventListener('input', handOver);
  input.addEventListener('change', handOver);
}

function bindRow(win, state, voices, ui, kind) {
  const row = rowEl(win, kind, 'Row');
  if (!row || row.dataset.tvSfzBound) return;
  row.dataset.tvSfzBound = '1';
  rowEl(win, kind, 'ModeSettings')?.addEventListener('change', (ev) =>
    onModeChange(state, voices, ui, kind, ev.target.value),
  );
  rowEl(win, kind, 'ProgSettings')?.addEventListener('change', (ev) =>
    onProgChange(state, voices, ui, kind, ev.target.value),
  );
  rowEl(win, kind, 'ResetBtn')?.addEventListener('click', () => voices.resetKind(kind));
  bindPicker(win, voices, ui, kind);
}
