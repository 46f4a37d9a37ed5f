// A tool window opened from the main menu floats expanded in the middle of the window, also when it was docked.
import { byId } from '../core/dom.js';
import { attempt } from '../core/report.js';
import { quietBackdrop, setMinimized, showWindow } from '../core/window_frame.js';
import { raiseModal, undockModal } from '../frame/dock.js';

/** Clicks the window's opener, then (0 ms later) centres the window; nothing when the window does not exist. */
export function presentCentred(win, openerId, windowId, backdropId, minBtnId) {
  byId(win, openerId)?.click();
  win.setTimeout(
    () =>
      attempt(`centring ${windowId}`, () => {
        const el = byId(win, windowId);
        if (!el) return;
        quietBackdrop(byId(win, backdropId));
        setMinimized(el, byId(win, minBtnId), false);
        if (el.classList.contains('docked')) undockModal(win, el);
        Object.assign(el.style, {
          position: 'fixed',
          left: '50%',
          top: '50%',
          right: '',
          bottom: '',
          transform: 'translate(-50%, -50%)',
        });
        showWindow(el);
        raiseModal(win, el);
      }),
    0,
  );
}
