// The Jam Generation dialog's own behaviour: opening and closing, the status line, the difficulty buttons and
// their lock, the example chips, the Advanced page and the manual seed row.
import { byId } from '../../core/dom.js';
import { __aiNormalizeDifficulty } from '../tempo_key.js';
import { raiseModal } from '../../frame/dock.js';

export const PLACEHOLDER = 'Rock 70, stadium drums, sax lead, 120bpm, no drums…';
export const CHIPS = [
  { label: 'Jazz swing', token: 'jazz swing', mode: 'replace' },
  { label: 'Rock 70', token: 'rock 70', mode: 'replace' },
  { label: 'Pop 90', token: 'pop 90', mode: 'replace' },
  { label: 'Am', token: 'Am', mode: 'append' },
  { label: '120bpm', token: '120bpm', mode: 'append' },
];
const LEVELS = ['easy', 'normal', 'hard'];

const show = (el, on, display = '') => {
  if (el) el.style.display = on ? display : 'none';
};

/** Whether the dialog is shown. */
export function isDialogShown(win) {
  const modal = byId(win, 'aiMidiModal');
  return Boolean(modal) && modal.style.display !== 'none';
}

export function setAiStatus(win, html) {
  const el = byId(win, 'aiMidiStatus');
  if (el) el.innerHTML = String(html ?? '');
}

/** Every two- or three-digit tempo written before "bpm" taken out of a prompt. */
export function __aiStripPromptBpm(text) {
  return String(text ?? '')
    .replace(/(?<!\d)\d{2,3}\s*bpm\b/gi, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Draws the difficulty buttons: only the "lock" state shows a pressed button (the locked level). */
export function __aiRenderDifficulty(win, level = 'normal', state = 'auto') {
  const wrap = byId(win, 'aiDifficultyWrap');
  if (!wrap) return;
  const drawn = __aiNormalizeDifficulty(level) || 'normal';
  if (state === 'lock') wrap.setAttribute('data-lock', drawn);
  else wrap.removeAttribute('data-lock');
  for (const btn of wrap.querySelectorAll('[data-diff]')) {
    const on = state === 'lock' && btn.getAttribute('data-diff') === drawn;
    btn.classList.toggle('is-active', on);
    btn.classList.toggle('is-locked', on);
    btn.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
}

export const lockedLevel = (win) => __aiNormalizeDifficulty(byId(win, 'aiDifficultyWrap')?.getAttribute('data-lock'));

/** Lets the prompt's listeners (preview, chips) follow a change made by the dialog itself. */
export function announcePrompt(win) {
  const input = byId(win, 'aiStyleInput');
  if (!input) return;
  input.dispatchEvent(new win.Event('input', { bubbles: true }));
  input.dispatchEvent(new win.Event('change', { bubbles: true }));
}

/** A click on a difficulty button: locks that level (taking a typed tempo out of the prompt), or unlocks it. */
export function clickDifficulty(win, level, preview) {
  const input = byId(win, 'aiStyleInput');
  if (lockedLevel(win) === level) __aiRenderDifficulty(win, level, 'auto');
  else {
    __aiRenderDifficulty(win, level, 'lock');
    if (input) {
      const stripped = __aiStripPromptBpm(input.value);
      if (stripped !== input.value) input.value = stripped;
    }
  }
  announcePrompt(win);
  preview(false);
  input?.focus();
}

export function refreshChips(win) {
  const prompt = String(byId(win, 'aiStyleInput')?.value ?? '').toLowerCase();
  for (const chip of win.document.querySelectorAll('#aiStyleChipsWrap .aiChip')) {
    chip.classList.toggle('is-active', prompt.includes(String(chip.dataset.token).toLowerCase()));
  }
}

function clickChip(win, { token, mode }) {
  const input = byId(win, 'aiStyleInput');
  if (!input) return;
  if (mode === 'replace') input.value = token;
  else if (!input.value.toLowerCase().includes(token.toLowerCase())) {
    input.value = input.value ? `${input.value} ${token}` : token;
  }
  announcePrompt(win);
  input.focus();
}

/** The example chips, built once after the prompt row. */
export function buildChips(win) {
  const row = byId(win, 'aiPromptRow');
  if (!row || byId(win, 'aiStyleChipsWrap')) return;
  const doc = win.document;
  const wrap = doc.createElement('div');
  wrap.id = 'aiStyleChipsWrap';
  const title = doc.createElement('span');
  title.className = 'aiChipsTitle';
  title.textContent = 'Exemples';
  wrap.append(title);
  for (const chip of CHIPS) {
    const btn = doc.createElement('button');
    btn.type = 'button';
    btn.className = 'aiChip';
    btn.textContent = chip.label;
    btn.dataset.token = chip.token;
    btn.dataset.mode = chip.mode;
    btn.addEventListener('click', () => clickChip(win, chip));
    wrap.append(btn);
  }
  row.after(wrap);
  refreshChips(win);
}

/** Opens or closes the Advanced page. */
export function setAdvancedOpen(win, open) {
  byId(win, 'aiMidiModal')?.classList.toggle('aiAdvOpen', open);
  show(byId(win, 'aiAdvancedSection'), open, 'flex');
  show(byId(win, 'aiAdvancedToggle'), !open);
}

/** Shows or hides the manual seed row and remembers the choice. */
export function setManualSeedShown(win, shown) {
  show(byId(win, 'aiSeedInputRow'), shown);
  show(byId(win, 'aiSeedInput'), shown);
  const toggle = byId(win, 'aiManualSeedToggle');
  if (toggle) toggle.textContent = shown ? 'Hide' : 'Show';
  try {
    win.localStorage.setItem('tv_ai_manual_seed', shown ? '1' : '0');
  } catch {
    /* storage refused: the row still shows the choice for this run */
  }
}

export function openDialog(win) {
  const modal = byId(win, 'aiMidiModal');
  const backdrop = byId(win, 'aiMidiBackdrop');
  show(backdrop, true, 'block');
  show(modal, true);
  backdrop?.setAttribute('aria-hidden', 'false');
  modal?.setAttribute('aria-hidden', 'false');
  if (modal) raiseModal(win, modal);
  const input = byId(win, 'aiStyleInput');
  input?.focus();
  input?.select?.();
}

export function closeDialog(win) {
  const modal = byId(win, 'aiMidiModal');
  const backdrop = byId(win, 'aiMidiBackdrop');
  show(backdrop, false);
  show(modal, false);
  backdrop?.setAttribute('aria-hidden', 'true');
  modal?.setAttribute('aria-hidden', 'true');
  win.__tvAiForceNextAutoIdea = 0;
}

export { LEVELS };
