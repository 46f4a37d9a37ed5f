// A Home variant for bench/idle (after census.js): every subtree that is not rendered leaves the
// document (the other screens, the closed windows and menus).
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(() => {
  let removed = 0;
  const walk = (el) => {
    for (const child of [...el.children]) {
      if (['SCRIPT', 'STYLE', 'LINK'].includes(child.tagName)) continue;
      if (getComputedStyle(child).display === 'none') {
        child.remove();
        removed += 1;
      } else walk(child);
    }
  };
  walk(document.body);
  variantCensus(`hidden-removed-${removed}`);
});
