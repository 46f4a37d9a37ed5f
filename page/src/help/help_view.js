// The Help & Tips view of the viewer box: shown in place of an About dialog, left whenever another view takes
// the box; its guide cards and its table of the five best scores.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { call } from '../core/surface.js';
import { BEST_SCORES_KEY, bestScoreRows, bestScoresMarkup } from './best_scores.js';
import { HELP_TIPS } from './guides.js';
import { closeGuide, openGuide, overlayOpen } from './overlay.js';
import { setMedium } from './media.js';
import { forceLearnMode, updateTopHomeBtn, updateTopScalesBtn } from '../views/navigation.js';
import { applyDockPreset } from '../frame/dock_presets.js';
import { recalcDock as layOutDock } from '../frame/collapse.js';

const hide = (el) => {
  if (el) el.style.display = 'none';
};
const show = (el) => {
  if (el) el.style.display = '';
};

export function renderBestScores(win) {
  const body = byId(win, 'helpBestScoresBody');
  if (!body) return;
  let text = null;
  attempt('help: reading best scores', () => {
    text = win.localStorage.getItem(BEST_SCORES_KEY);
  });
  body.innerHTML = bestScoresMarkup(bestScoreRows(text));
}

const helpShown = (win) => {
  const el = byId(win, 'viewerHelpTips');
  return Boolean(el) && el.style.display !== 'none';
};

function recalcDock(win) {
  layOutDock(win);
  attempt('help: next frame', () => win.requestAnimationFrame(() => layOutDock(win)));
}

export function showViewerHelpTips(win) {
  win.__viewerMode = 'help';
  renderBestScores(win);
  for (const id of ['viewerHome', 'canvasWrap', 'viewerScales']) hide(byId(win, id));
  show(byId(win, 'viewerHelpTips'));
  for (const id of ['seqChainModeWrap', 'carnettoOnlyControls', 'carnettoNoteBlock']) hide(byId(win, id));
  forceLearnMode(win);
  applyDockPreset(win, 'home');
  call(win, 'updateViewerHeader');
  attempt('Scales button', () => updateTopScalesBtn(win));
  attempt('Home button', () => updateTopHomeBtn(win));
  recalcDock(win);
}

/** Another view took the box: the Help view and its overlay close. */
export function leaveHelp(win) {
  const wasShown = helpShown(win);
  hide(byId(win, 'viewerHelpTips'));
  if (overlayOpen(win)) closeGuide(win);
  if (wasShown) recalcDock(win);
}

export function closeAboutModal(win) {
  if (overlayOpen(win)) return closeGuide(win);
  return call(win, 'showViewerHome');
}

function card(win, guide, index) {
  const doc = win.document;
  const el = doc.createElement('article');
  el.className = 'helpTipCard';
  el.tabIndex = 0;
  el.setAttribute('role', 'button');
  el.dataset.index = String(index);
  el.dataset.accent = guide.accent;
  const preview = doc.createElement('div');
  preview.className = 'helpTipPreview';
  const img = doc.createElement('img');
  img.alt = guide.title;
  img.loading = 'lazy';
  preview.append(img);
  const texts = [
    ['helpTipCategory', guide.category],
    ['helpTipTitle', guide.title],
    ['helpTipDesc', guide.description],
  ].map(([cls, text]) => {
    const d = doc.createElement('div');
    d.className = cls;
    d.textContent = text;
    return d;
  });
  el.append(preview, ...texts);
  el.addEventListener('click', () => openGuide(win, index));
  el.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' && ev.key !== ' ') return;
    ev.preventDefault();
    openGuide(win, index);
  });
  setMedium(win, img, guide.preview, `preview-${index}-${guide.id}`);
  return el;
}

export function buildGuideCards(win) {
  const grid = byId(win, 'helpTipsGrid');
  if (!grid || grid.childElementCount) return;
  grid.append(...HELP_TIPS.map((g, i) => card(win, g, i)));
}

/** The sequence or fingering view took the box (the chart container was shown): the Help view leaves. */
export function watchOtherViews(win) {
  const wrap = byId(win, 'canvasWrap');
  if (!wrap || typeof win.MutationObserver !== 'function') return;
  new win.MutationObserver(() => {
    if (helpShown(win) && wrap.style.display !== 'none') leaveHelp(win);
  }).observe(wrap, { attributes: true, attributeFilter: ['style', 'class'] });
}
