// The player bar's "Validate" control is never shown; the button itself stays in the page for other code to click.
const WORDS = new Set(['Validate', 'Valider', '確定']);
const HIDDEN_ID = '__tv_hidden_internal__';

export function hardHide(el) {
  el.style.setProperty('display', 'none', 'important');
  el.setAttribute('aria-hidden', 'true');
}

function hiddenContainer(doc) {
  let box = doc.getElementById(HIDDEN_ID);
  if (box) return box;
  box = doc.createElement('div');
  box.id = HIDDEN_ID;
  for (const [name, value] of [
    ['display', 'none'],
    ['visibility', 'hidden'],
    ['width', '0'],
    ['height', '0'],
    ['overflow', 'hidden'],
  ]) {
    box.style.setProperty(name, value, 'important');
  }
  doc.body.appendChild(box);
  return box;
}

/** One pass over the bar (the body when there is no bar). */
export function hideValidateControls(doc) {
  const wrap = doc.getElementById('validateInlineWrap');
  if (wrap) {
    const box = hiddenContainer(doc);
    if (wrap.parentNode !== box) box.appendChild(wrap);
    hardHide(wrap);
    const label = wrap.querySelector('label');
    if (label) hardHide(label);
  }
  const button = doc.getElementById('midiValidateBtn');
  if (button) hardHide(button);
  const root = doc.getElementById('bottomMenu') ?? doc.body;
  const box = doc.getElementById(HIDDEN_ID);
  for (const el of root.querySelectorAll('label, span, div, button')) {
    if (box?.contains(el)) continue;
    if (WORDS.has(String(el.textContent ?? '').trim())) hardHide(el);
  }
}

const readsAWord = (node) => node?.nodeType === 3 && WORDS.has(String(node.data ?? '').trim());

/** Whether a batch of changes can have brought a control to hide: an element added, or a text that reads one of the
 * words. The bar's time labels change their text many times a second while a piece plays: those bring none. */
function mayBringControl(records) {
  return records.some(
    (r) =>
      (r.type === 'characterData' && readsAWord(r.target)) ||
      [...(r.addedNodes ?? [])].some((node) => node.nodeType === 1 || readsAWord(node)),
  );
}

export function watchValidateControls(win) {
  const doc = win.document;
  hideValidateControls(doc);
  const root = doc.getElementById('bottomMenu') ?? doc.body;
  const observer = new win.MutationObserver((records) => {
    if (mayBringControl(records)) hideValidateControls(doc);
  });
  observer.observe(root, { childList: true, characterData: true, subtree: true });
  return observer;
}
