// The in-place text inputs of the Favourites window (new group, group rename, piece rename): typing is kept across
// renders, Enter applies, Escape or leaving the input cancels, and no key or press reaches the page beyond it.
export function inlineInput(win, { cls, placeholder, value, onInput, onApply, onCancel, stillEditing }) {
  const input = win.document.createElement('input');
  input.type = 'text';
  input.className = `${cls} tvFavInlineEditInput`;
  if (placeholder) input.placeholder = placeholder;
  input.value = value;
  input.spellcheck = false;
  let done = false;
  for (const name of ['pointerdown', 'mousedown', 'click']) input.addEventListener(name, (ev) => ev.stopPropagation());
  for (const name of ['keypress', 'keyup']) {
    input.addEventListener(name, (ev) => {
      if (ev.key === ' ' || ev.key === 'Enter') ev.stopPropagation();
    });
  }
  input.addEventListener('input', () => onInput(input.value));
  input.addEventListener('keydown', (ev) => {
    if (ev.key === ' ') return void ev.stopPropagation();
    if (ev.key !== 'Enter' && ev.key !== 'Escape') return;
    ev.preventDefault();
    ev.stopPropagation();
    done = true;
    if (ev.key === 'Enter') onApply(input.value);
    else onCancel();
  });
  input.addEventListener('blur', () => {
    if (done || !input.isConnected || !stillEditing()) return;
    done = true;
    onCancel();
  });
  return input;
}
