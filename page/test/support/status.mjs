// The status lines a page writes, as their callers wrote them (before the known ones are put into English).
export function statusLines(win, lines = []) {
  win.addEventListener('tv:status', (event) => lines.push(event.detail.message));
  return lines;
}
