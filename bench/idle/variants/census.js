// A Home variant for bench/idle (IDLE_PAGE_EXTRA): changes nothing, reports what Home holds once the SoundFont is
// loaded: elements in the document and rendered, elements given an animation, animations running, fonts, canvases.
// The other variants use this file's helpers: IDLE_PAGE_EXTRA='census.js other.js'.
const variantReady = async () => {
  while (window.__sfLoadedOnce !== true) await new Promise((resolve) => setTimeout(resolve, 500));
  await new Promise((resolve) => setTimeout(resolve, 3000));
};
const variantCensus = (tag) => {
  const all = document.querySelectorAll('*');
  const animated = [];
  let rendered = 0;
  for (const el of all) {
    const cs = getComputedStyle(el);
    if (cs.display !== 'none') rendered += 1;
    if (cs.animationName && cs.animationName !== 'none') animated.push(`${el.tagName}#${el.id} ${cs.animationName}`);
  }
  const running = document
    .getAnimations()
    .map((a) => `${a.animationName ?? a.transitionProperty ?? ''} ${a.playState}`);
  tvReport(`variant-${tag}`, {
    elements: all.length,
    rendered,
    animated,
    running,
    fonts: [...document.fonts].map((f) => `${f.family} ${f.status}`),
    canvases: document.querySelectorAll('canvas').length,
  });
};
variantReady().then(() => window.variantOwnCensus || variantCensus('census'));
