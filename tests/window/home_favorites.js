// Runs in the program's page for home_favorites.sh, after the shared page-test helpers and a line setting
// window.tvMode: "star" records a piece, stars it in the Recents window, makes a group in the Favourites window and
// puts the piece in it under a display name; "check" reports what the Favourites window shows after the restart and
// reopens the piece from its row.
const wait = async (test, tries = 400) => {
  for (let i = 0; i < tries && !test(); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  return test();
};
const $ = (sel) => document.querySelector(sel);
const vlq = (n) => (n < 128 ? [n] : [0x80 | (n >> 7), n & 0x7f]);
function song() {
  const events = [];
  for (const p of [60, 64, 67, 72]) events.push(0, 0x90, p, 96, ...vlq(240), 0x80, p, 0);
  events.push(0, 0xff, 0x2f, 0);
  const len = events.length;
  return new Uint8Array([
    0x4d,
    0x54,
    0x68,
    0x64,
    0,
    0,
    0,
    6,
    0,
    0,
    0,
    1,
    1,
    0xe0,
    0x4d,
    0x54,
    0x72,
    0x6b,
    0,
    0,
    len >> 8,
    len & 0xff,
    ...events,
  ]);
}
const typeInto = (input, text) => {
  input.value = text;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
};
const favState = () => ({
  favorites: JSON.parse(localStorage.getItem('tv_menu_favorites_midi_v1') ?? '[]'),
  meta: JSON.parse(localStorage.getItem('tv_menu_favorites_meta_v1') ?? '{}'),
});

(async () => {
  await wait(() => window.__tvInitialRestorePromise);
  await window.__tvInitialRestorePromise;
  document.getElementById('busyOverlay')?.remove();
  if (window.tvMode === 'star') {
    await tvStep('starred', async () => {
      window.__tvRecentsCaptureAny('import', 'Four Notes.mid', song().buffer, null, '', '');
      await wait(() => $('#recentTracksDock .tvFavStar') && $('#recentTracksDock').style.display === 'block');
      $('#recentTracksDock .tvFavStar').click();
      $('#favoriteTracksDockAddGroupBtn').click();
      await wait(() => $('.tvFavGroupCreateInput'));
      typeInto($('.tvFavGroupCreateInput'), 'Warm-ups');
      await wait(() => $('.tvFavGroupHeader'));
      const hash = $('#favoriteTracksDock .tvFavRow').getAttribute('data-fav-hash');
      window.__tvFavoritesV1.setItemGroup(hash, $('.tvFavGroupHeader').getAttribute('data-group-id'));
      window.__tvFavoritesV1.setItemDisplayName(hash, 'Arpeggio');
      window.__tvFavoritesV1.toggleGroupCollapsed($('.tvFavGroupHeader').getAttribute('data-group-id'));
      return favState();
    });
  } else {
    await tvStep('restored', async () => {
      await wait(() => $('#favoriteTracksDock .tvFavGroupHeader'));
      const header = $('#favoriteTracksDock .tvFavGroupHeader');
      const collapsed = header.getAttribute('data-collapsed');
      header.querySelector('.tvFavGroupToggle').click();
      await wait(() => $('#favoriteTracksDock .tvFavGroupWrap .tvFavRow'));
      const row = $('#favoriteTracksDock .tvFavGroupWrap .tvFavRow');
      const shown = { group: header.querySelector('.tvFavGroupName')?.textContent, collapsed, row: row.textContent };
      row.click();
      await wait(() => document.getElementById('noteSequence').value !== '');
      return {
        ...favState(),
        shown,
        notes: document.getElementById('noteSequence').value,
        label: $('#midiLoadBtn').textContent,
      };
    });
  }
  tvDone();
})();
