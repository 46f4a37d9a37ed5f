// The tool windows' shared frame: shown or hidden with their aria state, minimised with the button's texts, and
// backdrops that never block or dim the page.

export function showWindow(el) {
  if (!el) return;
  el.hidden = false;
  el.style.display = 'block';
  el.setAttribute('aria-hidden', 'false');
}

export function hideWindow(el) {
  if (!el) return;
  el.style.display = 'none';
  el.setAttribute('aria-hidden', 'true');
}

/** Displayed as far as its own inline style and its aria state say. */
export function isWindowOpen(el) {
  return Boolean(el) && el.getAttribute('aria-hidden') !== 'true' && el.style.display !== 'none' && !el.hidden;
}

export function quietBackdrop(el) {
  if (el) Object.assign(el.style, { display: 'none', pointerEvents: 'none', opacity: '0' });
}

/** Sets the class `is-minimized` and the minimise button's text, title and label to match. */
export function setMinimized(el, btn, minimized) {
  if (!el) return;
  el.classList.toggle('is-minimized', minimized);
  if (!btn) return;
  btn.textContent = minimized ? '▸' : '–';
  btn.title = minimized ? 'Expand' : 'Minimize';
  btn.setAttribute('aria-label', btn.title);
}

export function toggleMinimized(el, btn) {
  if (el) setMinimized(el, btn, !el.classList.contains('is-minimized'));
}
