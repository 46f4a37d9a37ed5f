// A Home variant for bench/idle (after census.js): Home painted as it was before its gradients named currentcolor
// and its tile pictures asked for their best scaling: plain gradients (which the web view keeps for 3 s after their
// last paint) and the default scaling (redrawn 0.5 s after the last paint). The older way of painting, in the same
// build, for an alternated pair (bench/idle/pair.sh with IDLE_EXTRA_A).
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(() => {
  const mix =
    /color-mix\(\s*in srgb\s*,\s*((?:[^(),]|\((?:[^()]|\([^()]*\))*\))+?)(?:\s+100%)?\s*,\s*currentcolor 0%\s*\)/g;
  let changed = 0;
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      for (const prop of ['background', 'background-image']) {
        const value = rule.style?.getPropertyValue(prop) ?? '';
        if (!value.includes('currentcolor 0%')) continue;
        rule.style.setProperty(prop, value.replace(mix, '$1').replace(/\s+in srgb\s*,/g, ','));
        changed += 1;
      }
      if (/qsTileIcon/.test(rule.selectorText ?? '')) rule.style.removeProperty('image-rendering');
    }
  }
  const tile = document.querySelector('.qsTile');
  tvReport('variant-plain', { tile: tile ? getComputedStyle(tile).backgroundImage : null });
  variantCensus(`plain-style-${changed}`);
});
