// The Help & Tips view bound to its window-level names once the document is parsed: it replaces the About opener,
// and the Home and Scales views close it after they have run.
import { bindAll, wrap } from '../core/surface.js';
import { byId } from '../core/dom.js';
import { onDomReady } from '../core/startup.js';
import { bindOverlay } from './overlay.js';
import {
  buildGuideCards,
  closeAboutModal,
  leaveHelp,
  renderBestScores,
  showViewerHelpTips,
  watchOtherViews,
} from './help_view.js';
import { BEST_SCORES_KEY } from './best_scores.js';

function setUp(win) {
  renderBestScores(win);
  buildGuideCards(win);
  byId(win, 'helpTipsBackHome')?.addEventListener('click', () => win.showViewerHome());
  bindOverlay(win);
  win.addEventListener('storage', (ev) => {
    if (!ev.key || ev.key === BEST_SCORES_KEY) renderBestScores(win);
  });
  for (const name of ['showViewerHome', 'showViewerScales']) {
    wrap(
      win,
      name,
      (next, ...args) => {
        const out = next(...args);
        leaveHelp(win);
        return out;
      },
      'help',
    );
  }
  watchOtherViews(win);
  const open = () => showViewerHelpTips(win);
  bindAll(win, { showViewerHelpTips: open, openAboutModal: open, closeAboutModal: () => closeAboutModal(win) });
}

export function installHelp(win) {
  onDomReady(win, () => setUp(win), 'help view');
}
