// A text offered as a file download through a temporary link; the link and its object URL go after `releaseMs`.

export function downloadText(win, fileName, text, { type = 'text/plain', releaseMs = 1500 } = {}) {
  const doc = win.document;
  const url = win.URL.createObjectURL(new win.Blob([text], { type }));
  const link = doc.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  doc.body.appendChild(link);
  link.click();
  win.setTimeout(() => {
    win.URL.revokeObjectURL(url);
    link.remove();
  }, releaseMs);
}
