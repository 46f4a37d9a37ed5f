// A Home variant for bench/idle (after census.js, with IDLE_SHOT): the pictures' frame is hidden and its rotator
// stopped, so that a screenshot of Home shows what lies over and under it the same at any moment: two ways of
// painting Home compared by their screenshots.
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(() => {
  const style = document.createElement('style');
  style.textContent = '#qsTilesCard > .tvQsBgRotWrap { visibility: hidden !important; }';
  document.head.append(style);
  variantCensus('frame-hidden');
});
