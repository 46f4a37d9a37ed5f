// Runs in the program's page for page_user_data.sh, after the shared page-test helpers and a line setting
// window.tvMode: waits for the start-up restore, reports what the page holds, then changes a setting as a page
// step would: mode "report" changes nothing, "change" sets the marker, "then-close" sets it once more later and
// leaves that change pending for the window's close, once the page and the host answer promptly again: heavy start-up
// work elsewhere in the page can hold both for a while, and this check is about the autosave's own timing.
async function settled() {
  let gap = 0;
  let last = performance.now();
  const ticker = setInterval(() => {
    const now = performance.now();
    gap = Math.max(gap, now - last - 100);
    last = now;
  }, 100);
  for (let good = 0, i = 0; good < 3 && i < 400; i += 1) {
    gap = 0;
    const asked = performance.now();
    await tvHostInvoke('tv_user_data_default_path', {});
    await new Promise((resolve) => setTimeout(resolve, 500));
    good = performance.now() - asked < 750 && gap < 250 ? good + 1 : 0;
  }
  clearInterval(ticker);
}

(async () => {
  await tvStep('restored', async () => {
    for (let i = 0; i < 400 && !window.__tvInitialRestorePromise; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    await window.__tvInitialRestorePromise;
    return {
      theme: localStorage.getItem('carnettoTheme'),
      sax: localStorage.getItem('tvSaxKey'),
      marker: localStorage.getItem('tvTestMarker'),
      dark: document.body.classList.contains('dark'),
    };
  });
  // The recent pieces as stored: name, cache key and the length of any bytes the list itself carries.
  const recents = JSON.parse(localStorage.getItem('tv_menu_recents_midi_v2_clean') ?? '[]');
  tvReport(
    'recents',
    recents.map((e) => [e.name, e.idbKey, String(e.b64 ?? '').length]),
  );
  if (window.tvMode !== 'report') {
    await settled();
    localStorage.setItem('tvTestMarker', 'changed');
    tvReport('set', 'changed');
    if (window.tvMode === 'then-close') {
      await new Promise((resolve) => setTimeout(resolve, 2500));
      localStorage.setItem('tvTestMarker', 'closing');
      tvReport('pending', 'closing');
    }
  }
  tvDone();
})();
