// The Quick start grid rearranged into two full-width banners and two rows of two tiles, once all six exist.
const ROWS = [
  { cls: 'qsBannerRow', items: [['homeImportMidiBtn', 'qsBannerPlay']] },
  { cls: 'qsBannerRow', items: [['homeAiBackingBtn', 'qsBannerJam']] },
  { cls: 'qsHalfRow', items: [['homeScalesBtn'], ['homeCarnettoBtnQuick']] },
  { cls: 'qsHalfRow qsHalfRowLast', items: [['homeOpenCarnettoBtn2'], ['homeAboutBtn']] },
];

/** True when the grid carries the banner layout (now or from before). */
export function applyBannerLayout(doc) {
  const grid = doc.getElementById('qsTilesGrid');
  if (!grid) return false;
  if (grid.dataset.qsBannerApplied === '1') return true;
  const itemOf = (id) => doc.getElementById(id)?.closest('.qsTileItem') ?? null;
  const all = ROWS.flatMap((r) => r.items.map(([id]) => itemOf(id)));
  if (all.some((item) => !item)) return false;
  const rows = ROWS.map(({ cls, items }) => {
    const row = doc.createElement('div');
    row.className = cls;
    for (const [id, extra] of items) {
      const item = itemOf(id);
      item.classList.add(cls.startsWith('qsBanner') ? 'qsBannerItem' : 'qsHalfItem');
      if (extra) item.classList.add(extra);
      row.append(item);
    }
    return row;
  });
  grid.replaceChildren(...rows);
  grid.dataset.qsBannerApplied = '1';
  return true;
}
