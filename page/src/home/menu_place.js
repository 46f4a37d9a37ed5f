// Where a submenu of the main menu opens: beside its item, flipped to the left near the right edge and pulled up
// near the bottom, always 8 px inside the window.
const EDGE = 8;

/**
 * @param {{left:number, right:number, top:number}} item the item's rectangle
 * @param {number} measuredW the submenu's measured width (0 when it could not be measured)
 * @param {number} measuredH likewise its height
 */
export function placeSub(item, measuredW, measuredH, viewW, viewH) {
  const w = Math.max(220, measuredW || 280);
  const h = Math.max(70, measuredH || 180);
  let left = item.right - 2;
  let top = item.top - 1;
  if (left + w > viewW - EDGE) left = item.left - w + 2;
  if (top + h > viewH - EDGE) top = Math.max(EDGE, viewH - h - EDGE);
  if (top < EDGE) top = EDGE;
  return { left: Math.round(left), top: Math.round(top) };
}
