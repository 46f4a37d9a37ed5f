// The Jam Generator Feedback window's markup, made once at start (hidden) and docked by the dock manager's layout
// for generated pieces.
import { byId } from '../core/dom.js';

const HTML = `
  <div id="aiFbHeader" class="settings-header withDockControls"><span class="settings-title">Jam Generator Feedback</span>
    <button id="aiFbMinBtn" class="settings-winbtn" type="button" title="Minimize" aria-label="Minimize">–</button>
    <button id="aiFbClose" class="settings-winbtn" type="button" title="Close" aria-label="Close">✕</button></div>
  <div class="settings-body aiFbBody">
    <div class="aiFbIntro">Rate the generated song to improve future Jam Generator results.<br>
      1) choose a feedback level, 2) rate the parts you care about, 3) click <b>Save feedback</b>.</div>
    <div class="aiFbLabel">Feedback level</div>
    <div id="aiFbModeRow" class="aiFbModeRow"><button id="aiFbModeSimple" type="button" class="hm-btn">Quick</button>
      <button id="aiFbModeAdvanced" type="button" class="hm-btn">Detailed</button></div>
    <div id="aiFbEffect" class="aiFbEffect" style="display:none"></div>
    <div class="aiFbLabel">Your rating</div>
    <div id="aiFbGrid" class="aiFbGrid"></div>
    <div class="aiFbLabel">Actions</div>
    <div class="aiFbActions"><span><button id="aiFbExport" type="button">Export learning data</button>
      <button id="aiFbReset" type="button">Reset learning</button></span>
      <button id="aiFbSave" type="button" class="primary">Save feedback</button></div>
    <div id="aiFbHint" class="aiFbHint">Learning data is stored locally and reused for future generations. Use
      <b>Export learning data</b> to keep a copy, or <b>Reset learning</b> to clear it.</div>
  </div>`;

/** Adds the backdrop and the window to the body unless the page has them already. */
export function ensureFeedbackMarkup(win) {
  const doc = win.document;
  if (byId(win, 'aiFbModal')) return;
  const backdrop = doc.createElement('div');
  backdrop.id = 'aiFbBackdrop';
  backdrop.className = 'settings-backdrop';
  backdrop.setAttribute('aria-hidden', 'true');
  Object.assign(backdrop.style, { display: 'none', pointerEvents: 'none', opacity: '0' });
  const modal = doc.createElement('div');
  modal.id = 'aiFbModal';
  modal.className = 'settings-modal mfTool aiFbModal';
  modal.setAttribute('role', 'dialog');
  modal.setAttribute('aria-modal', 'false');
  modal.setAttribute('aria-hidden', 'true');
  modal.style.display = 'none';
  modal.innerHTML = HTML;
  doc.body.append(backdrop, modal);
}
