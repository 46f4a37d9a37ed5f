// The tiles of the sequence canvas as a player reaches them: the client point inside a tile, and a click there.

/** The client point inside tile `idx` of the sequence canvas, the viewer scrolled so that the tile is in sight. */
export function tileCentre(page, idx) {
  return page.evaluate((i) => {
    const cv = document.getElementById('cv');
    const at = () => {
      const r = cv.getBoundingClientRect();
      const p = window.lastSeqPlacedByIdx[i];
      const y0 = window.__seqVirtual ? window.__seqVirtualY0 : 0;
      const z = window.getEffectiveZoom(); // screen pixels per canvas unit (the box may be laid out in either)
      return [r.left + (p.x + 60) * z, r.top + (p.y - y0 + 80) * z];
    };
    const [x, y] = at();
    const box = document.getElementById('viewerBox');
    const view = box.getBoundingClientRect();
    if (y < view.top + 20 || y > view.bottom - 20) box.scrollTop += y - (view.top + view.bottom) / 2;
    if (x < view.left + 20 || x > view.right - 20) box.scrollLeft += x - (view.left + view.right) / 2;
    return at();
  }, idx);
}

export async function clickTile(page, idx, opts) {
  const [x, y] = await tileCentre(page, idx);
  await page.mouse.click(x, y, opts);
}
