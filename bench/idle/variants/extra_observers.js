// A Home variant for bench/idle: more observers of the whole document, each as the page's own wake-up gate
// (core/awake.js) observes it while the page is at rest (every attribute, child and text change in the document,
// those inside a `data-quiet` element set aside by the callback). Each of the fade's 44 steps then makes records and
// calls for every observer: against Home as it is, it shows what that costs in the fades and in the holds after them
// (the allocator's work once a fade's garbage is collected). `window.variantObservers` (set by a file listed first)
// says how many; 4 otherwise.
{
  // a block of its own: the bench's script, loaded before it, has names of its own at the top
  const count = window.variantObservers ?? 4;
  for (let i = 0; i < count; i += 1) {
    new MutationObserver((records) =>
      records.some((r) => !(r.target.nodeType === 1 ? r.target : r.target.parentElement)?.closest('[data-quiet]')),
    ).observe(document.documentElement, { childList: true, attributes: true, characterData: true, subtree: true });
  }
  tvReport('variant-observers', { count });
}
