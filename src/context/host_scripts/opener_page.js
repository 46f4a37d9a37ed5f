// The opener's page script: links to web, mail and telephone addresses that would open a new window (or are clicked
// with Ctrl or Shift) go to the system's handler.
(() => {
  const internals = window.__HOST_INTERNALS__;
  if (!internals) return;
  const OUTWARD = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((el) => el instanceof Node && el.nodeName.toUpperCase() === 'A');
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    const url = new URL(link.href);
    if (!OUTWARD.includes(url.protocol)) return;
    event.preventDefault();
    internals.invoke('plugin:opener|open_url', { url: url.toString() });
  });
})();
