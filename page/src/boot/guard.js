// Names that later scripts read before they assign them; defining them first keeps those reads from failing.
export function installHeadGuard(win) {
  if (typeof win.__leadIsBlues0 === 'undefined') win.__leadIsBlues0 = false;
  if (typeof win._leadIsBlues0 === 'undefined') win._leadIsBlues0 = false;
  win.family = win.family || '';
}
