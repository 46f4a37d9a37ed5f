// Small helpers every area shares.

/** The element with id `id` in the window's document, or null. */
export function byId(win, id) {
  return win.document?.getElementById(id) ?? null;
}

/** Whether `el` is a field the player types text into: a text-like input, a text area or editable content. */
export function isTextField(el) {
  if (!el) return false;
  const tag = String(el.tagName ?? '').toLowerCase();
  if (tag === 'textarea' || el.isContentEditable) return true;
  if (tag !== 'input') return false;
  return !['button', 'checkbox', 'radio', 'range', 'submit', 'reset', 'color', 'file'].includes(
    String(el.type ?? '').toLowerCase(),
  );
}

/** `value` limited to [lo, hi]. */
export function clamp(value, lo, hi) {
  return Math.min(hi, Math.max(lo, value));
}

// A periodic redraw that writes what is already shown still counts as a change: the engine restyles, lays out and
// repaints for it. These write only what differs.

/** Sets the text of `el` (may be null) when it differs. */
export function setText(el, text) {
  if (!el) return;
  const value = String(text ?? '');
  // An element holding one text: that text is changed in place (the player's time labels change many times a second
  // while a piece plays; a new text node each time, and the records of it for the observers, is garbage).
  const only = el.firstChild;
  if (value && only && only === el.lastChild && only.nodeType === 3) {
    if (only.data !== value) only.data = value;
  } else if (el.textContent !== value) el.textContent = value;
}

/** Sets attribute `name` of `el` (may be null) to `value` when it differs; null or undefined removes it. */
export function setAttr(el, name, value) {
  if (!el) return;
  if (value === null || value === undefined) {
    if (el.hasAttribute(name)) el.removeAttribute(name);
  } else if (el.getAttribute(name) !== String(value)) el.setAttribute(name, String(value));
}
