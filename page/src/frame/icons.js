// The frame's icons, drawn here as inline SVG in the current text colour.
const svg = (
  body,
) => `<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"
  stroke-linejoin="round" aria-hidden="true" focusable="false">${body}</svg>`;

const THUMB =
  '<path d="M7 11v10H4V11z"/><path d="M7 11l4-8c1.6 0 2.6 1.2 2.3 2.8L12.6 10H19a2 2 0 0 1 2 2.3l-1.3 7A2 2 0 0 1 17.7 21H7"/>';

export const ICONS = Object.freeze({
  house: svg('<path d="M3 11.5 12 4l9 7.5"/><path d="M5.5 10v9.5h5v-5.5h3v5.5h5V10"/>'),
  sparkles: svg(
    '<path d="M12 3l1.8 4.6L18.5 9.5l-4.7 1.9L12 16l-1.8-4.6L5.5 9.5l4.7-1.9z"/><path d="M19 15l.8 2 2 .8-2 .8-.8 2-.8-2-2-.8 2-.8z"/><path d="M5 15.5l.6 1.4 1.4.6-1.4.6L5 19.5l-.6-1.4-1.4-.6 1.4-.6z"/>',
  ),
  back: svg('<path d="M19 12H5"/><path d="M11 6l-6 6 6 6"/>'),
  menu: svg('<path d="M4 7h16"/><path d="M4 12h16"/><path d="M4 17h16"/>'),
  collapse: svg('<path d="M15 5l-7 7 7 7"/>'),
  expand: svg('<path d="M5 4v16"/><path d="M11 5l7 7-7 7"/>'),
  thumbUp: svg(THUMB),
  thumbDown: svg(`<g transform="rotate(180 12 12)">${THUMB}</g>`),
});

/** Draws every `[data-tv-icon]` placeholder of the document that is still empty. */
export function drawIcons(doc) {
  for (const el of doc.querySelectorAll('[data-tv-icon]')) {
    const icon = ICONS[el.getAttribute('data-tv-icon')];
    if (icon && !el.firstChild) el.innerHTML = icon;
  }
}

/** Puts the named icon into `el`, replacing what it showed. */
export function setIcon(el, name) {
  if (!el || !ICONS[name]) return;
  el.setAttribute('data-tv-icon', name);
  el.innerHTML = ICONS[name];
}
