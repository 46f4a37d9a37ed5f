/** Marks the page as started; the host (when there is one) is found on the window. */
export function bootPage(win) {
  const state = win.document.getElementById('tv-boot-state');
  if (state) state.textContent = hostKind(win);
  win.document.documentElement.dataset.tvBooted = '1';
}

/** 'host' inside the program's window, 'browser' in a plain browser. */
export function hostKind(win) {
  return win.__HOST__ || win.isHost ? 'host' : 'browser';
}
