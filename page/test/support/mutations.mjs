// What a step writes to the document, for checks that a redraw finding nothing changed leaves the page alone (the
// engine restyles and repaints for any write, even one that changes nothing).

// The engines skip a class toggle or a style value that leaves things as they were; the test document records them.
const unchanged = (r) =>
  r.type === 'attributes' &&
  ['class', 'style'].includes(r.attributeName) &&
  (r.oldValue ?? '') === (r.target.getAttribute(r.attributeName) ?? '');

/** The writes that `act` (sync or async) causes in the document, as "type #id attribute" lines, in order. */
export async function writesDuring(win, clock, act) {
  const records = [];
  const observer = new win.MutationObserver((list) => records.push(...list));
  observer.observe(win.document.documentElement, {
    subtree: true,
    attributes: true,
    attributeOldValue: true,
    childList: true,
    characterData: true,
  });
  await act();
  await clock.advance(1);
  records.push(...observer.takeRecords());
  observer.disconnect();
  return records
    .filter((r) => !unchanged(r))
    .map((r) => `${r.type} #${r.target.id || r.target.parentElement?.id} ${r.attributeName ?? ''}`.trim());
}
