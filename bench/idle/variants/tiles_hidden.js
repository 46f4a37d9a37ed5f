// A Home variant for bench/idle (after census.js): the Quick start tiles and title keep their place
// but are not painted, so that the pictures' fade repaints no tile over them.
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(() => {
  const style = document.createElement('style');
  style.textContent = '#qsTilesGridWrap, .qsTilesTitle { visibility: hidden !important; }';
  document.head.append(style);
  variantCensus('tiles-hidden');
});
