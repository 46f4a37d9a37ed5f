// Looks up a dialog's elements by id; null when any of them is missing, so that dialog is not installed.

/** The elements named in `ids` ({role: id}) as {role: element}, or null when one is missing. */
export function dialogElements(doc, ids) {
  const found = {};
  for (const [role, id] of Object.entries(ids)) {
    const el = doc.getElementById(id);
    if (!el) return null;
    found[role] = el;
  }
  return found;
}

/** Shows or hides a dialog part: display and aria-hidden together. */
export function setShown(el, shown, display = 'block') {
  el.style.display = shown ? display : 'none';
  el.setAttribute('aria-hidden', shown ? 'false' : 'true');
}

export function isDisplayed(win, el) {
  return el.style.display !== 'none' && win.getComputedStyle(el).display !== 'none';
}
