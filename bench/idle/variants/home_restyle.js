// A Home variant for bench/idle (after census.js): Home kept whole, but painted another way, to tell which way of
// painting what lies over the pictures' frame brings the web view's work after a fade. What changes is set before
// this file by `window.variantRestyle = {...}` (a file listed first in IDLE_PAGE_EXTRA):
//   gradients: 'flat' paints every gradient background of Home (the panel, the bands, the tiles, the glow) in one
//              colour, its first stop's; 'em' keeps them but places their first stop at 0em (a gradient whose stops
//              depend on the font is drawn afresh at each paint, not kept as a picture of its size); 'current'
//              keeps them but gives their first stop its own colour mixed with 0 % of currentcolor (the same colour,
//              one that depends on the element)
//   icons: 'exact' shows each tile picture from a copy of the size it is shown at (the 192 px pictures are scaled);
//          'quality' asks for their best scaling (image-rendering: optimizeQuality)
//   layers: 'flat' paints the title and the tiles without a stacking context or a positioned box of their own (the
//           card isolates, the frame and the glow go below its content); 'none' also drops the descriptions' and
//           the title's opacity (a stacking context each)
/* global variantReady, variantCensus */
window.variantOwnCensus = true;
variantReady().then(async () => {
  const opts = { gradients: 'keep', icons: 'scaled', layers: 'keep', ...(window.variantRestyle ?? {}) };
  const home = document.getElementById('viewerHome');
  let changed = 0;
  if (opts.gradients !== 'keep') {
    for (const el of [home, ...home.querySelectorAll('*')]) {
      const bg = getComputedStyle(el).backgroundImage;
      if (!bg.includes('gradient')) continue;
      const first = /rgba?\([^)]*\)/.exec(bg);
      if (opts.gradients === 'flat') {
        el.style.setProperty('background-image', 'none', 'important');
        el.style.setProperty('background-color', first ? first[0] : 'transparent', 'important');
      } else {
        // every gradient's first stop at 0em, or mixed with nothing of currentcolor
        const em = bg.replace(/(gradient\((?:[^()]|\([^()]*\))*?)(rgba?\([^)]*\))/g, (m, head, colour) =>
          opts.gradients === 'em' ? `${m} 0em` : `${head}color-mix(in srgb, ${colour}, currentcolor 0%)`,
        );
        el.style.setProperty('background-image', em, 'important');
        if (getComputedStyle(el).backgroundImage === bg) tvReport('variant-error', `not taken: ${em}`);
      }
      changed += 1;
    }
  }
  if (opts.icons === 'quality') {
    const style = document.createElement('style');
    style.textContent = '.qsTileIcon { image-rendering: optimizeQuality; }';
    document.head.append(style);
    const icon = home.querySelector('.qsTileIcon');
    tvReport('variant-icons', { imageRendering: icon ? getComputedStyle(icon).imageRendering : null });
    changed += 1;
  }
  if (opts.icons === 'exact') {
    const dpr = window.devicePixelRatio || 1;
    for (const icon of home.querySelectorAll('.qsTileIcon')) {
      await icon.decode().catch(() => {});
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(icon.offsetWidth * dpr);
      canvas.height = Math.round(icon.offsetHeight * dpr);
      canvas.getContext('2d').drawImage(icon, 0, 0, canvas.width, canvas.height);
      icon.src = canvas.toDataURL('image/png');
      changed += 1;
    }
  }
  if (opts.layers !== 'keep') {
    const style = document.createElement('style');
    style.textContent = `
      #qsTilesCard { isolation: isolate; }
      #qsTilesCard > .tvQsBgRotWrap, #qsTilesCard > .tvQsHoverGlowLayer { z-index: -1 !important; }
      #qsTilesGridWrap, #qsTilesGrid, .qsTilesTitle, .qsTile { position: static !important; z-index: auto !important; }
      ${opts.layers === 'none' ? '.qsTilesTitle, .qsTileInfoDesc { opacity: 1 !important; }' : ''}`;
    document.head.append(style);
    changed += 1;
  }
  variantCensus(`home-restyle-${opts.gradients}-${opts.icons}-${opts.layers}-changed-${changed}`);
});
