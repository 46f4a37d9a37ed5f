// A Home variant for bench/idle (after census.js): every element leaves the document but Home's picture frame
// (which Home's own rotator goes on changing) and what `window.variantKeep` lists (CSS selectors, set by a file
// listed first in IDLE_PAGE_EXTRA; e.g. ['#qsTilesGridWrap'] keeps the tiles), with the elements that hold them,
// less what `window.variantDrop` lists.
// Adding the parts of Home back one by one tells which of them the web view's work after a fade comes with.
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(() => {
  const keep = ['#qsTilesCard > .tvQsBgRotWrap', ...(window.variantKeep ?? [])];
  const kept = new Set();
  for (const selector of keep) {
    for (const el of document.querySelectorAll(selector)) {
      for (const inner of [el, ...el.querySelectorAll('*')]) kept.add(inner);
      for (let up = el.parentElement; up; up = up.parentElement) kept.add(up);
    }
  }
  let removed = 0;
  const walk = (el) => {
    for (const child of [...el.children]) {
      if (['SCRIPT', 'STYLE', 'LINK'].includes(child.tagName)) continue;
      if (!kept.has(child)) {
        child.remove();
        removed += 1;
      } else {
        walk(child);
      }
    }
  };
  walk(document.body);
  for (const selector of window.variantDrop ?? []) {
    for (const el of document.querySelectorAll(selector)) {
      el.remove();
      removed += 1;
    }
  }
  variantCensus(`keep-only-${keep.length - 1}-removed-${removed}`);
});
